// The INI layer in memory: how a file's bytes read, list and change, and what is refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/AppError.h"
#include "services/ini/IniDocument.h"

namespace {

using mrl::IniDocument;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A text as a UTF-16 file of either byte order, behind its mark, as Notepad saves "Unicode".
QByteArray utf16(const QString& text, bool bigEndian = false) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar ch : text) {
        const char high = char(ch.unicode() >> 8);
        const char low = char(ch.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// Bytes of a literal, NUL bytes included.
template <std::size_t N> QByteArray bytes(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}

TEST(IniDocument, LooksUpValues) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        std::optional<const char*> value; // UTF-8
    };
    const Case cases[] = {
        // Blanks (tab to CR, 0x1A, space) around names and values are trimmed.
        {" [ Pic ] \r\n\t Top \t=\t 5 \x1A\r\n", "Pic", "Top", "5"},
        {"[A]\r\nk=\xA0v\xA0\r\n", "A", "k", "\xC2\xA0v\xC2\xA0"}, // no-break space stays
        {"[A]\r\nk=\r\n", "A", "k", ""},
        {"[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        {"[A]\r\nk=\"quoted\"\r\n", "A", "k", "\"quoted\""},
        {"[A]\r\nk='x'\r\n", "A", "k", "'x'"},
        // Comments and lines without "=".
        {"[A]\r\n;k=1\r\nk=2\r\n", "A", "k", "2"},
        {"[A]\r\n ; k=1\r\n", "A", "k", std::nullopt},
        {"[A]\r\nk\r\n", "A", "k", std::nullopt},
        // Before the first section nothing is found.
        {"k=1\r\n[A]\r\n", "A", "k", std::nullopt},
        // Headers: a "[" line without "]" is an ordinary line; text after the last "]"
        // is ignored; the name runs to the last "]".
        {"[A]\r\n[B\r\nk=1\r\n", "A", "k", "1"},
        {"[A] trailing\r\nk=1\r\n", "A", "k", "1"},
        {"[x]y]\r\nk=1\r\n", "x]y", "k", "1"},
        // Letter case: A-Z only.
        {"[pic]\r\nTOP=1\r\n", "Pic", "top", "1"},
        {"[\xD0\xE0\xE7\xE4\xE5\xEB]\r\nk=1\r\n", "Раздел", "k", "1"},
        {"[\xD0\xE0\xE7\xE4\xE5\xEB]\r\nk=1\r\n", "раздел", "k", std::nullopt},
        // Duplicates: first section, first key.
        {"[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        {"[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n", "a", "j", std::nullopt},
        // Line ends: CR LF, LF, CR, mixed runs.
        {"[A]\nx=1\nk=2\n", "A", "k", "2"},
        {"[A]\rx=1\rk=2", "A", "k", "2"},
        {"[A]\n\r\n\rk=2\n\r", "A", "k", "2"},
        // Names asked for are trimmed; an empty name finds nothing.
        {"[A]\r\nk=1\r\n", " A\t", " k ", "1"},
        {"[A]\r\n=1\r\n", "A", "", std::nullopt},
        {"[]\r\nk=1\r\n", "", "k", std::nullopt},
        // Windows-1251 without a mark, UTF-8 with one.
        {"[A]\r\nk=\xCF\xF0\xE8\xE2\xE5\xF2\r\n", "A", "k", "Привет"},
        {"\xEF\xBB\xBF[A]\r\nk=Привет\r\n", "A", "k", "Привет"},
        {"[A]\r\nk=\xD0\x9F\r\n", "A", "k", "Рџ"},
        {"", "A", "k", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const IniDocument document = IniDocument::fromBytes(QByteArray(c.file));
        const std::optional<QString> expected =
            c.value ? std::optional<QString>(u(*c.value)) : std::nullopt;
        EXPECT_EQ(document.value(u(c.section), u(c.key)), expected);
    }
}

TEST(IniDocument, ReturnsAtMost2047Characters) {
    const QByteArray longValue(3000, 'x');
    const IniDocument document = IniDocument::fromBytes("[A]\r\nk=" + longValue + "\r\n");
    EXPECT_EQ(document.value(u("A"), u("k")), QString(2047, QLatin1Char('x')));

    // In a UTF-8 file the limit counts characters, and never cuts a character in two.
    QString pairs;
    for (int i = 0; i < 1100; ++i)
        pairs += u("😀");
    const IniDocument utf8 =
        IniDocument::fromBytes("\xEF\xBB\xBF[A]\r\nk=" + pairs.toUtf8() + "\r\n");
    EXPECT_EQ(utf8.value(u("A"), u("k")), pairs.left(2046));
}

TEST(IniDocument, ListsSectionsAndKeysAsSpelled) {
    const IniDocument document = IniDocument::fromBytes("top=1\r\n"
                                                        "[Options]\r\n"
                                                        "StayOnTop=1\r\n"
                                                        "; Hidden=1\r\n"
                                                        "no equals sign\r\n"
                                                        " ExtendedSel = 0 \r\n"
                                                        "stayontop=2\r\n"
                                                        "[]\r\n"
                                                        "[ pic ]\r\n"
                                                        "Top=1\r\n"
                                                        "[options]\r\n"
                                                        "Other=1\r\n");
    EXPECT_EQ(document.sectionNames(), QStringList({u("Options"), u("pic"), u("options")}));
    EXPECT_EQ(document.keyNames(u("OPTIONS")),
              QStringList({u("StayOnTop"), u("ExtendedSel"), u("stayontop")}));
    EXPECT_EQ(document.keyNames(u("Missing")), QStringList());
    EXPECT_EQ(IniDocument().sectionNames(), QStringList());
}

// A name as listed finds its own section again, even one that begins with U+FEFF (the mark's
// character) inside a UTF-8 file: a write then goes into that section, not a new one.
TEST(IniDocument, AListedNameFindsItsSection) {
    IniDocument document = IniDocument::fromBytes("\xEF\xBB\xBF[\xEF\xBB\xBF\x0B"
                                                  "A]\r\nk=1\r\n");
    const QStringList names = document.sectionNames();
    ASSERT_EQ(names, QStringList({QString(QChar(0xFEFF)) + QChar(0x0B) + u("A")}));
    document.setValue(names.front(), u("Key"), u("v"));
    const IniDocument reread = IniDocument::fromBytes(document.toBytes());
    EXPECT_EQ(reread.sectionNames(), names);
    EXPECT_EQ(reread.value(names.front(), u("Key")), u("v"));

    // A name cut in the middle of a UTF-8 sequence is listed as it reads, and found.
    const IniDocument cut = IniDocument::fromBytes("\xEF\xBB\xBF[s]\r\nk\xD0=1\r\n");
    ASSERT_EQ(cut.keyNames(u("s")), QStringList({u("k") + QChar(0xFFFD)}));
    EXPECT_EQ(cut.value(u("s"), cut.keyNames(u("s")).front()), u("1"));
}

TEST(IniDocument, KeepsEveryByteItDoesNotChange) {
    const QByteArray files[] = {
        "",
        "no section\r\n\r\n[A]\r\n ; comment \r\n  k = v  \r\n\r\n\r\n[B\r\n\x1A",
        bytes("[A]\rk=1\r\r[B]\rx=\xFF\x98\x00y\r"),
        "\xEF\xBB\xBF[A]\nk=\xC3\xA9\n\n\r\n",
        "\n\n[A]",
        utf16(u("[A]\r\n k = \u0A0D \r\n\r\n;x\n[B]")),
        utf16(u("\r[A]\rk=1"), true),
    };
    for (const QByteArray& file : files) {
        IniDocument document = IniDocument::fromBytes(file);
        EXPECT_EQ(document.toBytes(), file);
        // A change elsewhere leaves the original bytes as the start of the file.
        document.setValue(u("New"), u("k"), u("v"));
        EXPECT_TRUE(document.toBytes().startsWith(file));
    }
}

TEST(IniDocument, WritesValues) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value; // UTF-8
        const char* after;
    };
    const Case cases[] = {
        // In place, with the name spelled as in the file.
        {"[Pic]\r\n  TOP = 1 \r\nBot=2\r\n", "pic", "top", "2", "[Pic]\r\nTOP=2\r\nBot=2\r\n"},
        {"[A]\r\nk=1\r\nk=2\r\n", "A", "K", "5", "[A]\r\nk=5\r\nk=2\r\n"},
        {"[A]\rk=1\r", "A", "k", "", "[A]\rk=\r"},
        // New key after the last entry or comment, before the blank lines.
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"[A]\r\nx=1\r\n; note\r\n\r\n\r\n[B]\r\n", "a", "z", "3",
         "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n\r\n[B]\r\n"},
        {"[A]\r\nx=1\r\n  \r\n\t\r\n[B]", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n  \r\n\t\r\n[B]"},
        {"[A]\nx=1\n\n[B]\n", "A", "z", "3", "[A]\nx=1\nz=3\r\n\n[B]\n"},
        {"[A]\r\n\r\n[B]\r\n", "A", "z", "3", "[A]\r\nz=3\r\n\r\n[B]\r\n"},
        {"[A]", "A", "z", "3", "[A]\r\nz=3\r\n"},
        {"[A]\r\nx=1", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
        {"[A]\r\nx=1\r\n[a]\r\ny=2\r\n", "A", "y", "3", "[A]\r\nx=1\r\ny=3\r\n[a]\r\ny=2\r\n"},
        // New section at the end, after a line break of its own when the file lacks one.
        {"", "B", "k", "v", "[B]\r\nk=v\r\n"},
        {"[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"[A]\r\nx=1\r\n\r\n", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"k=1", "A", "k", "2", "k=1\r\n[A]\r\nk=2\r\n"},
        // Names are trimmed; values are written as given, quotes included.
        {"", " B ", " k ", "\"q\"", "[B]\r\nk=\"q\"\r\n"},
        // Encodings: Windows-1251, or UTF-8 behind its mark.
        {"", "0", "Text", "Привет", "[0]\r\nText=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"},
        {"\xEF\xBB\xBF[0]\r\nText=a\r\n", "0", "Text", "Ж😀",
         "\xEF\xBB\xBF[0]\r\nText=\xD0\x96\xF0\x9F\x98\x80\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- " + c.section + "/" + c.key);
        IniDocument document = IniDocument::fromBytes(QByteArray(c.before));
        EXPECT_TRUE(document.setValue(u(c.section), u(c.key), u(c.value)));
        EXPECT_EQ(document.toBytes(), QByteArray(c.after));
        EXPECT_EQ(document.value(u(c.section), u(c.key)), u(c.value).trimmed());
    }
}

TEST(IniDocument, SameValueChangesNothing) {
    const QByteArray file = "[A]\r\n  k =  \xCF\xF0\xE8\xE2\xE5\xF2  \r\nj=\r\n";
    IniDocument document = IniDocument::fromBytes(file);
    EXPECT_FALSE(document.setValue(u("a"), u("K"), u("Привет")));
    EXPECT_FALSE(document.setValue(u("A"), u("j"), QString()));
    EXPECT_EQ(document.toBytes(), file);
}

TEST(IniDocument, RefusesWhatCouldNotBeReadBack) {
    struct Case {
        QByteArray mark; // put before the file's lines
        QString section;
        QString key;
        QString value;
        QString named; // what the message must name
    };
    const QByteArray utf8Mark = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"", u("A"), u("k"), u("one\r\nEvil=1"), u("«one  Evil=1»")},
        {"", u("A"), u("k"), u("line\nbreak"), u("«line break»")},
        {"", u("A"), u("k\rx"), u("v"), u("«k x»")},
        {"", u("A\nB"), u("k"), u("v"), u("«A B»")},
        // Half of a surrogate pair is no text in any encoding: the file does not turn UTF-8.
        {"", u("A"), u("k"), QString(QChar(0xD83D)) + u("x"), u("Windows-1251")},
        {utf8Mark, u("A"), u("k"), QString(QChar(0xD83D)) + u("x"), u("UTF-8")},
        {"", u("A"), u(" "), u("v"), u("Пустое имя")},
        {"", QString(), u("k"), u("v"), u("Пустое имя")},
        {"", u("A"), u("a=b"), u("v"), u("«a=b»")},
        {"", u("A"), u("[x]"), u("v"), u("«[x]»")},
        {"", u("A"), u(";k"), u("v"), u("«;k»")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.section + u("/") + c.key + u("=") + c.value).toStdString());
        const QByteArray file = c.mark + "[A]\r\nk=1\r\n";
        IniDocument document = IniDocument::fromBytes(file);
        try {
            document.setValue(c.section, c.key, c.value);
            ADD_FAILURE() << "no error";
        } catch (const mrl::AppError& error) {
            EXPECT_TRUE(error.text().contains(c.named)) << error.text().toStdString();
        }
        EXPECT_EQ(document.toBytes(), file);
    }
}

// A Windows-1251 document given text outside the code page becomes UTF-8 behind its mark:
// the new text is stored whole and the text already there reads as it did.
TEST(IniDocument, TextOutsideWindows1251TurnsTheDocumentIntoUtf8) {
    struct Case {
        QString section, key, value;
        const char* expected; // UTF-8, after the mark
    } const cases[] = {
        {u("A"), u("k"), u("смайл 😀"), "; мой\r\n[A]\r\nk=смайл 😀\r\n[Б]\r\nх=ж\r\n"},
        {u("A"), u("k"), u("ü"), "; мой\r\n[A]\r\nk=ü\r\n[Б]\r\nх=ж\r\n"},
        {u("Ключ"), u("名"), u("v"), "; мой\r\n[A]\r\nk=1\r\n[Б]\r\nх=ж\r\n[Ключ]\r\n名=v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // "; мой", "[Б]" and "х=ж" in Windows-1251.
        IniDocument document =
            IniDocument::fromBytes("; \xEC\xEE\xE9\r\n[A]\r\nk=1\r\n[\xC1]\r\n\xF5=\xE6\r\n");
        EXPECT_TRUE(document.setValue(c.section, c.key, c.value));
        EXPECT_EQ(document.toBytes(), QByteArray("\xEF\xBB\xBF") + c.expected);
        EXPECT_EQ(document.value(c.section, c.key), c.value);
        EXPECT_EQ(document.value(u("Б"), u("х")), u("ж"));
        const IniDocument reread = IniDocument::fromBytes(document.toBytes());
        EXPECT_EQ(reread.value(c.section, c.key), c.value);
    }
}

TEST(IniDocument, CopiesDoNotShareChanges) {
    const IniDocument original = IniDocument::fromBytes("[A]\r\nk=1\r\n");
    IniDocument copy = original;
    copy.setValue(u("A"), u("k"), u("2"));
    EXPECT_EQ(original.value(u("A"), u("k")), u("1"));
    EXPECT_EQ(copy.value(u("A"), u("k")), u("2"));

    IniDocument empty;
    EXPECT_EQ(empty.value(u("A"), u("k")), std::nullopt);
    EXPECT_TRUE(empty.setValue(u("A"), u("k"), u("v")));
    EXPECT_EQ(empty.toBytes(), QByteArray("[A]\r\nk=v\r\n"));
}

// A UTF-16 file reads as its text: units, not bytes, are the characters, so a character
// whose bytes look like CR, LF, "[" or "=" is only that character.
TEST(IniDocument, ReadsUtf16FilesAsTheirText) {
    struct Case {
        const char* text; // UTF-8; stored as UTF-16 of both byte orders
        const char* section;
        const char* key;
        std::optional<const char*> value;
    };
    const Case cases[] = {
        {"[Options]\r\nStayOnTop=1\r\n", "options", "STAYONTOP", "1"},
        {"[0]\nPath=pic\\a.jpg\nText=Привет, 世界 😀\n", "0", "Text", "Привет, 世界 😀"},
        {"[A]\rk= \t v \x1A\r", "A", "k", "v"},
        // U+0A0D is the bytes 0D 0A in one order, U+0D0A in the other: never a line break.
        {"[A]\r\nk=a\u0A0D\u0D0Ab\r\nj=2\r\n", "A", "k", "a\u0A0D\u0D0Ab"},
        {"[A]\r\nk=a\u0A0D\u0D0Ab\r\nj=2\r\n", "A", "j", "2"},
        // U+3D5B holds the bytes of "[" and "=": an ordinary character.
        {"[A]\r\n\u3D5Bx]=1\r\n", "A", "\u3D5Bx]", "1"},
        {"[Раздел]\r\nКлюч=значение\r\n", "Раздел", "Ключ", "значение"},
        {"; only a comment\r\n", "A", "k", std::nullopt},
        {"", "A", "k", std::nullopt},
    };
    for (const Case& c : cases) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (bigEndian ? " (big endian)" : ""));
            const IniDocument document = IniDocument::fromBytes(utf16(u(c.text), bigEndian));
            const std::optional<QString> expected =
                c.value ? std::optional<QString>(u(*c.value)) : std::nullopt;
            EXPECT_EQ(document.value(u(c.section), u(c.key)), expected);
        }
    }
    const IniDocument document = IniDocument::fromBytes(utf16(u("[Б]\r\nk=1\r\nж=2\r\n")));
    EXPECT_EQ(document.sectionNames(), QStringList({u("Б")}));
    EXPECT_EQ(document.keyNames(u("Б")), QStringList({u("k"), u("ж")}));
}

// Writing keeps UTF-16 and its byte order: the new lines are UTF-16 too, every other line
// stays as it was, and no Windows-1251 byte ever joins the text.
TEST(IniDocument, WritesUtf16FilesInUtf16) {
    struct Case {
        const char* before; // UTF-8; stored as UTF-16 of both byte orders
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"[Options]\r\nStayOnTop=0\r\n", "Options", "StayOnTop", "1",
         "[Options]\r\nStayOnTop=1\r\n"},
        {"[A]\r\nx=1\r\n\r\n[B]\r\n", "A", "Подпись", "Ж😀",
         "[A]\r\nx=1\r\nПодпись=Ж😀\r\n\r\n[B]\r\n"},
        {"[A]\nx=\u0A0D\n\n[B]\n", "a", "z", "3", "[A]\nx=\u0A0D\nz=3\r\n\n[B]\n"},
        {"[A]\r\nx=1", "新", "k", "値", "[A]\r\nx=1\r\n[新]\r\nk=値\r\n"},
        {"", "AUTORUN", "OPEN", "mrl.bin", "[AUTORUN]\r\nOPEN=mrl.bin\r\n"},
    };
    for (const Case& c : cases) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.before) + " <- " + c.key + (bigEndian ? " (BE)" : ""));
            IniDocument document = IniDocument::fromBytes(utf16(u(c.before), bigEndian));
            EXPECT_TRUE(document.setValue(u(c.section), u(c.key), u(c.value)));
            EXPECT_EQ(document.toBytes(), utf16(u(c.after), bigEndian));
            const IniDocument reread = IniDocument::fromBytes(document.toBytes());
            EXPECT_EQ(reread.value(u(c.section), u(c.key)), u(c.value));
        }
    }
    // The mark alone is an empty UTF-16 file; a new document may be made in UTF-16.
    IniDocument empty = IniDocument::empty(mrl::IniEncoding::Utf16Le);
    empty.setValue(u("A"), u("k"), u("v"));
    EXPECT_EQ(empty.toBytes(), utf16(u("[A]\r\nk=v\r\n")));
}

// What UTF-16 cannot hold is an unpaired surrogate; a file cut in the middle of a character
// is left as it is rather than have new text shifted by a byte.
TEST(IniDocument, RefusesWhatAUtf16FileCannotTake) {
    const QByteArray file = utf16(u("[A]\r\nk=1\r\n"));
    IniDocument document = IniDocument::fromBytes(file);
    try {
        document.setValue(u("A"), u("k"), QString(QChar(0xDC00)) + u("x"));
        ADD_FAILURE() << "an unpaired surrogate was written";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().contains(u("UTF-16 LE"))) << error.text().toStdString();
    }
    EXPECT_EQ(document.toBytes(), file);

    const QByteArray cut = file + 'x';
    IniDocument damaged = IniDocument::fromBytes(cut);
    EXPECT_EQ(damaged.value(u("A"), u("k")), u("1"));
    EXPECT_FALSE(damaged.setValue(u("A"), u("k"), u("1")));
    EXPECT_THROW(damaged.setValue(u("A"), u("k"), u("2")), mrl::AppError);
    EXPECT_THROW(damaged.setValue(u("B"), u("k"), u("2")), mrl::AppError);
    EXPECT_EQ(damaged.toBytes(), cut);
}

// The album list of a large album: ten thousand sections written one after another, then
// read back. Adding a section or a key and looking one up must stay cheap at this size.
TEST(IniDocument, HandlesTenThousandSections) {
    constexpr int kPhotos = 10000;
    IniDocument document;
    for (int n = 0; n < kPhotos; ++n) {
        const QString section = QString::number(n);
        document.setValue(section, u("Path"), QStringLiteral("pic\\%1.jpg").arg(n));
        document.setValue(section, u("Text"), QStringLiteral("Подпись %1").arg(n));
    }
    // Changing a key in the middle keeps the later sections where they were.
    document.setValue(u("5000"), u("Extra"), u("x"));
    const IniDocument reread = IniDocument::fromBytes(document.toBytes());
    EXPECT_EQ(reread.sectionNames().size(), kPhotos);
    for (int n : {0, 4999, 5000, 5001, kPhotos - 1}) {
        const QString section = QString::number(n);
        EXPECT_EQ(reread.value(section, u("Path")), QStringLiteral("pic\\%1.jpg").arg(n));
        EXPECT_EQ(reread.value(section, u("Text")), QStringLiteral("Подпись %1").arg(n));
    }
    EXPECT_EQ(reread.keyNames(u("5000")), QStringList({u("Path"), u("Text"), u("Extra")}));
    EXPECT_TRUE(reread.toBytes().endsWith("[9999]\r\nPath=pic\\9999.jpg\r\nText=\xCF\xEE\xE4"
                                          "\xEF\xE8\xF1\xFC 9999\r\n"));
}

} // namespace

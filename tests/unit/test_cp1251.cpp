// The Windows-1251 codec: every byte round-trips, letters land where the code page puts
// them, and characters it cannot hold are reported rather than replaced.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "services/ini/Cp1251.h"

namespace {

using mrl::cp1251::decode;
using mrl::cp1251::encode;

TEST(Cp1251, EveryByteDecodesAndEncodesBack) {
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = decode(all);
    ASSERT_EQ(text.size(), 256);
    const auto bytes = encode(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, all);
}

TEST(Cp1251, KnownCharacters) {
    struct Case {
        const char16_t* text;
        const char* bytes;
    };
    const Case cases[] = {
        {u"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {u"АЯаяЁё", "\xC0\xDF\xE0\xFF\xA8\xB8"},
        {u"€№«»—…", "\x88\xB9\xAB\xBB\x97\x85"},
        {u"Ґґ", "\xA5\xB4"},
        {u"\u00A0", "\xA0"},
        {u"Top=80 \t", "Top=80 \t"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(decode(QByteArray(c.bytes)), text);
        EXPECT_EQ(encode(text).value_or("<none>"), QByteArray(c.bytes));
    }
}

TEST(Cp1251, ReportsTheFirstCharacterItCannotHold) {
    struct Case {
        const char16_t* text;
        qsizetype badIndex;
    };
    const Case cases[] = {
        {u"ü", 0},     // Latin letters beyond ASCII are not in the code page
        {u"фото😀", 4}, // emoji: the high half of the pair is reported
        {u"日本", 0},
        {u"abc\u0452\u3042", 4}, // ђ is there, あ is not
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        qsizetype badIndex = -1;
        EXPECT_FALSE(encode(text, &badIndex).has_value());
        EXPECT_EQ(badIndex, c.badIndex);
    }
}

} // namespace

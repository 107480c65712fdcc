// The font line of the settings file and the integer syntax behind its numbers.
#include <gtest/gtest.h>

#include <optional>

#include "platform/AppError.h"
#include "services/ini/FontCodec.h"

namespace {

using mrl::FontPitch;
using mrl::StoredFont;

// Both lenient parsers run over one table. parseInteger reports bad text as no value, while
// parseIntegerOrZero turns it into 0, so its caller cannot tell "12a" from "0".
TEST(IntegerSyntax, ParsesDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Decimal numbers must fit a signed 32-bit int, while hexadecimal ones may use all 32 bits and
    // are read as a pattern: 0xFF000008 is 4278190088, less 4294967296 gives -16777208. The whole
    // text has to be a number, so a blank at either end is refused. The smallest int is written as
    // a subtraction because 2147483648 alone does not fit an int.
    const Case cases[] = {
        {"0", 0},
        {"00012", 12},
        {"-5", -5},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0x10", 16},
        {"0X1f", 31},
        {"$FF", 255},
        {"-$10", -16},
        {"0xFF000008", -16777208}, // a system colour, as a 32-bit pattern
        {"0xFFFFFFFF", -1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"0x100000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12a", std::nullopt},
        {"0x1g", std::nullopt},
        {"1.5", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(mrl::parseInteger(text), c.value);
        EXPECT_EQ(mrl::parseIntegerOrZero(text), c.value.value_or(0));
    }
}

TEST(IntegerSyntax, StrictParserNamesTheText) {
    EXPECT_EQ(mrl::parseIntegerStrict(QStringLiteral("$7F")), 127);
    // The message quotes the text exactly as given, so the trailing blank of "1 " has to show
    // inside the quotes.
    for (const char* text : {"red", "", "1 "}) {
        try {
            mrl::parseIntegerStrict(QString::fromLatin1(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const mrl::AppError& error) {
            EXPECT_EQ(error.text(),
                      QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(text)));
        }
    }
}

TEST(StoredFont, HeightAndSizeRoundHalfAwayFromZero) {
    struct Case {
        int size;
        int height;
    };
    // Size to height: -round(size * 96 / 72).
    for (const Case& c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{11, -15}, Case{12, -16},
                          Case{3, -4}, Case{-6, 8}, Case{0, 0}}) {
        StoredFont font;
        font.setSize(c.size);
        EXPECT_EQ(font.height, c.height) << "size " << c.size;
        EXPECT_EQ(font.size, c.size);
    }
    // Height to size: round(-height * 72 / 96); -14 and 14 fall on a half.
    for (const Case& c :
         {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{11, -14}, Case{-11, 14}, Case{0, 0}}) {
        StoredFont font;
        font.setHeight(c.height);
        EXPECT_EQ(font.size, c.size) << "height " << c.height;
        EXPECT_EQ(font.height, c.height);
    }
}

StoredFont makeFont(int charset, std::int32_t color, const char* name, FontPitch pitch, int size,
                    int style) {
    StoredFont font;
    font.charset = charset;
    font.color = color;
    font.name = QString::fromUtf8(name);
    font.pitch = pitch;
    // The height is never passed in; it follows from the size, so size 12 brings height -16. Every
    // expected font built here therefore has matching height and size.
    font.setSize(size);
    font.style = style;
    return font;
}

// A font far from every default, so that a field left alone shows.
StoredFont startFont() {
    return makeFont(0, 0x123456, "Start", FontPitch::Fixed, 20, 5);
}

TEST(FontCodec, DecodesFieldByField) {
    struct Case {
        const char* line;
        StoredFont expected;
    };
    // An empty field takes its default instead of keeping what the font had. The exception is a
    // pitch letter that is not known, which leaves the old pitch alone.
    const StoredFont defaults;
    // The fields are charset, colour, height, name, pitch, size and style. In "204" there is no
    // comma, so the whole text is the style and the charset falls back to 1. The charset 460 is
    // 256 + 204 and keeps 204; the style 256 keeps 0. An empty size counts as 8 and still
    // overrides the height -40, leaving -11.
    const Case cases[] = {
        {"1,-16777208,-11,MS Sans Serif,d,8,0", defaults},
        {"", defaults},
        // Short lines: fields without a comma after them are empty; the last is the style.
        {"204,255",
         makeFont(204, mrl::kWindowTextColor, "MS Sans Serif", FontPitch::Default, 8, 255)},
        {"204", makeFont(1, mrl::kWindowTextColor, "MS Sans Serif", FontPitch::Default, 8, 204)},
        {"204,255,-20,Comic Sans MS,v,15,3",
         makeFont(204, 255, "Comic Sans MS", FontPitch::Variable, 15, 3)},
        // The size is applied after the height and decides.
        {"1,0,-40,Arial,f,12,0", makeFont(1, 0, "Arial", FontPitch::Fixed, 12, 0)},
        {"1,0,-40,Arial,f,,0", makeFont(1, 0, "Arial", FontPitch::Fixed, 8, 0)},
        // Low 8 bits of charset and style; hexadecimal colours.
        {"460,0xFF000008,-11,Arial,d,8,256",
         makeFont(204, mrl::kWindowTextColor, "Arial", FontPitch::Default, 8, 0)},
        {"1,$FF,-11,Arial,d,8,0x1F", makeFont(1, 255, "Arial", FontPitch::Default, 8, 31)},
        // Pitch: first letter only; an unknown letter (also an upper-case one) keeps it.
        {"1,0,-11,Arial,variable,8,0", makeFont(1, 0, "Arial", FontPitch::Variable, 8, 0)},
        {"1,0,-11,Arial,q,8,0", makeFont(1, 0, "Arial", FontPitch::Fixed, 8, 0)},
        {"1,0,-11,Arial,D,8,0", makeFont(1, 0, "Arial", FontPitch::Fixed, 8, 0)},
        {"1,0,-11,Arial,,8,0", makeFont(1, 0, "Arial", FontPitch::Default, 8, 0)},
        {"1,0,-11,,d,8,0", makeFont(1, 0, "MS Sans Serif", FontPitch::Default, 8, 0)},
        {"1,0,-11,Шрифт 1,d,8,0", makeFont(1, 0, "Шрифт 1", FontPitch::Default, 8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every line is decoded over this font and not over a default one. That is how the unknown
        // pitch letters "q" and "D" show up as Fixed.
        StoredFont font = startFont();
        mrl::decodeFont(QString::fromUtf8(c.line), font);
        EXPECT_EQ(font, c.expected);
    }
}

// Fields are written into the font one after another, and a bad number throws without undoing
// those already stored. A caller that needs all or nothing has to decode into a copy.
TEST(FontCodec, BadNumberStopsAfterTheFieldsBeforeIt) {
    struct Case {
        const char* line;
        const char* badText;
        StoredFont expected; // the font at the moment of the error
    };
    const StoredFont start = startFont();
    StoredFont charsetOnly = start;
    charsetOnly.charset = 204;
    StoredFont throughPitch = makeFont(1, 2, "Arial", FontPitch::Default, 20, 5);
    // This has to follow makeFont, whose setSize would replace the height. It also moves the size
    // from 20 to 2, since 3 * 72 / 96 is 2.25, while the style stays at 5.
    throughPitch.setHeight(-3);
    // "error" has no comma, so it is the style: the six fields before it have already taken their
    // defaults when the parser throws, and only the style is still the old one.
    const Case cases[] = {
        {"204,red,-11,Arial,d,8,0", "red", charsetOnly},
        {"x,0,-11,Arial,d,8,0", "x", start},
        {"1,2,-3,Arial,d,big,0", "big", throughPitch},
        {"error", "error",
         StoredFont{1, mrl::kWindowTextColor, -11, "MS Sans Serif", FontPitch::Default, 8,
                    start.style}},
        // An eighth field stays part of the style.
        {"1,-16777208,-11,MS Sans Serif,d,8,0,1", "0,1",
         StoredFont{1, mrl::kWindowTextColor, -11, "MS Sans Serif", FontPitch::Default, 8,
                    start.style}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StoredFont font = start;
        try {
            mrl::decodeFont(QString::fromUtf8(c.line), font);
            ADD_FAILURE() << "no error";
        } catch (const mrl::AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("'%1' is not a valid integer value")
                                        .arg(QString::fromUtf8(c.badText)));
        }
        // The check stands after the catch block because the state left behind by the error is
        // what matters here.
        EXPECT_EQ(font, c.expected);
    }
}

TEST(FontCodec, EncodesAndReadsBack) {
    EXPECT_EQ(mrl::encodeFont(StoredFont{}), QStringLiteral("1,-16777208,-11,MS Sans Serif,d,8,0"));
    // The fonts are built through the size, so height and size agree. They have to for a full
    // round trip, because decoding applies the size last. The name with "%6" would be damaged if
    // it were put into a format string whose later arg() calls still look for place markers.
    const StoredFont fonts[] = {
        makeFont(204, 0x00FF8040, "Comic Sans MS", FontPitch::Variable, 14, 15),
        makeFont(0, 0, "Имя 100%6", FontPitch::Fixed, 72, 0),
        makeFont(255, -1, "A", FontPitch::Default, 1, 255),
    };
    for (const StoredFont& font : fonts) {
        const QString line = mrl::encodeFont(font);
        SCOPED_TRACE(line.toStdString());
        StoredFont decoded = startFont();
        mrl::decodeFont(line, decoded);
        EXPECT_EQ(decoded, font);
    }
    // Only the low 8 bits of the charset are stored.
    StoredFont wide;
    // 460 is 256 + 204, so 204 is written. The value in the font itself may be larger than what
    // the line can carry.
    wide.charset = 460;
    EXPECT_TRUE(mrl::encodeFont(wide).startsWith(QStringLiteral("204,")));
}

// The line has no quoting, so a comma in the name would push every later field one place on when
// read back. Encoding throws instead of producing such a line.
TEST(FontCodec, RefusesAFaceNameWithAComma) {
    const StoredFont font = makeFont(1, 0, "Bad, Name", FontPitch::Default, 8, 0);
    try {
        mrl::encodeFont(font);
        ADD_FAILURE() << "no error";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("«Bad, Name»")));
    }
}

} // namespace

// Colours of the stored font, the embossed text, and the stored font as a Qt font.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "services/ini/StoredFont.h"
#include "services/page/FontSubstitutes.h"
#include "services/page/NewGraph.h"

namespace {

using mrl::FontPitch;
using mrl::StoredFont;

// Compares colour resolving, embossed drawing and stored-font conversion with fixed expected
// values. The colour and font tests walk tables of cases, each row traced so that a failure names
// its input. The embossing tests draw through drawEmbossed with a font from sharpFont, then find
// each copy of the text by its exact colour with boxOf. That search works only with antialiasing
// off, because blended edge pixels would match none of the colours looked for.
QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// A plain value carries red in its low byte: 0x001E64C8 gives red 0xC8 = 200, green 0x64 = 100,
// blue 0x1E = 30. With 0xFF in the top byte the low byte picks a system colour instead, and an
// index past the table gives black.
TEST(NewGraphColors, ResolvesPlainAndSystemColors) {
    // The values are kept unsigned because a literal such as 0xFF000008 does not fit a signed
    // 32-bit field without narrowing.
    const struct {
        std::uint32_t stored;
        QColor expected;
    } cases[] = {
        {0x00000000u, rgb(0, 0, 0)},       {0x001E64C8u, rgb(200, 100, 30)}, // 0x00BBGGRR
        {0x00FFFFFFu, rgb(255, 255, 255)}, {0x0000FF00u, rgb(0, 255, 0)},
        {0xFF000008u, rgb(0, 0, 0)},       // window text
        {0xFF000005u, rgb(255, 255, 255)}, // window
        {0xFF00000Fu, rgb(240, 240, 240)}, // button face
        {0xFF000012u, rgb(0, 0, 0)},       // button text
        {0xFF00000Du, rgb(0, 120, 215)},   // highlight
        {0xFF00000Eu, rgb(255, 255, 255)}, // highlight text
        {0xFF00001Fu, rgb(0, 0, 0)},       // past the table
        {0xFF0000FFu, rgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The cast keeps the bits and turns system colours negative: 0xFF000008 arrives as
        // -16777208.
        EXPECT_EQ(NewGraph::ResolveColor(static_cast<std::int32_t>(c.stored)), c.expected);
    }
}

// Each component is clamped on its own, so the hue may shift: 200, 100, 30 lightens to 255 (not
// 264), 164, 94 and darkens to 136, 36, 0. The rows with 191, 64, 63 and 192, 65 sit on both sides
// of the limits: 191 + 64 is just 255, 64 - 64 is just 0.
TEST(NewGraphColors, LightensAndDarkensEachComponentBy64WithinRange) {
    const struct {
        QColor color;
        QColor lighter;
        QColor darker;
    } cases[] = {
        {rgb(0, 0, 0), rgb(64, 64, 64), rgb(0, 0, 0)},
        {rgb(200, 100, 30), rgb(255, 164, 94), rgb(136, 36, 0)},
        {rgb(255, 255, 255), rgb(255, 255, 255), rgb(191, 191, 191)},
        {rgb(191, 64, 63), rgb(255, 128, 127), rgb(127, 0, 0)},
        {rgb(192, 65, 0), rgb(255, 129, 64), rgb(128, 1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.name().toStdString());
        EXPECT_EQ(NewGraph::LightenColor(c.color), c.lighter);
        EXPECT_EQ(NewGraph::DarkenColor(c.color), c.darker);
    }
    // A system colour is lightened as the colour it stands for.
    const QColor buttonFace = NewGraph::ResolveColor(static_cast<std::int32_t>(0xFF00000Fu));
    // 240 + 64 = 304 is held at 255, while the darker one is a plain 240 - 64 = 176.
    EXPECT_EQ(NewGraph::LightenColor(buttonFace), rgb(255, 255, 255));
    EXPECT_EQ(NewGraph::DarkenColor(buttonFace), rgb(176, 176, 176));
}

// Bounding box of the pixels of exactly one colour.
QRect boxOf(const QImage& image, const QColor& color) {
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so a colour that is
    // nowhere in the image comes back as an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The size is set in pixels, not points, so the measurements do not depend on the screen's
// resolution. Substitutes are registered at each call, which therefore has to bear being repeated
// within one run.
QFont sharpFont(int pixels) {
    mrl::registerFontSubstitutes();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    // Without smoothing every text pixel has exactly one of the three colours.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// What is left of a drawing once its painter is gone: the pixels, and a copy of the pen the
// painter held after the text was drawn.
struct EmbossedPicture {
    QImage image;
    QPen penAfter;
};

// Draws on white with painter state that is easy to tell from the defaults, so that a change made
// by DrawEmbossedText shows. The text has to fit 400 x 160, or its boxes would be cut at the
// image's edge.
EmbossedPicture drawEmbossed(const QFont& font, const QColor& color, int x, int y,
                             const QString& text) {
    EmbossedPicture result{QImage(400, 160, QImage::Format_RGB32), QPen()};
    // A new QImage of a given size has undefined pixels, so it must be filled before anything is
    // drawn or searched for.
    result.image.fill(Qt::white);
    // Declared after the result, so the painter is destroyed before the image it paints on.
    QPainter painter(&result.image);
    painter.setFont(font);
    QPen pen(color);
    // A new pen is 1 wide; a width of 3 shows whether the whole pen comes back and not just its
    // colour.
    pen.setWidth(3);
    painter.setPen(pen);
    // An opaque red background would show if the text were not drawn transparently.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QBrush(Qt::red));
    NewGraph::DrawEmbossedText(painter, x, y, text);
    result.penAfter = painter.pen();
    // Unlike the pen, the background mode is not put back: the painter stays transparent after the
    // call.
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
    return result;
}

// The colour gives three distinct shades, (255, 164, 94), (200, 100, 30) and (136, 36, 0), none of
// them white or red, so each copy can be found by itself.
TEST(EmbossedText, LighterCopyUpLeftDarkerCopyDownRight) {
    const QColor color = rgb(200, 100, 30);
    const QFont font = sharpFont(40);
    const int x = 30;
    const int y = 40;
    const QString text = QStringLiteral("ЁжHg");
    const EmbossedPicture drawn = drawEmbossed(font, color, x, y, text);

    const QRect light = boxOf(drawn.image, NewGraph::LightenColor(color));
    const QRect dark = boxOf(drawn.image, NewGraph::DarkenColor(color));
    const QRect plain = boxOf(drawn.image, color);
    ASSERT_FALSE(light.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_TRUE(boxOf(drawn.image, Qt::red).isEmpty());

    // The three copies are one picture moved by one pixel each time; the light copy's
    // top-left edge and the dark copy's bottom-right edge stay uncovered.
    EXPECT_EQ(light.topLeft() + QPoint(1, 1), plain.topLeft());
    EXPECT_EQ(plain.bottomRight() + QPoint(1, 1), dark.bottomRight());

    // (x, y) is the top-left of the line box: the glyphs lie inside the box TextExtent
    // gives, widened by the two-pixel shift of the darker copy.
    const QSize extent = NewGraph::TextExtent(font, text);
    const QRect all = light | dark | plain;
    const QFontMetrics metrics(font);
    EXPECT_GE(all.top(), y);
    // The lighter copy starts at y itself, so its capitals begin at the ascent less the cap height
    // below y; the dots of "Ё" can only reach higher.
    EXPECT_LE(all.top(), y + metrics.ascent() - metrics.capHeight());
    // The last row of the line box is y + height - 1; the shift of two pixels makes that y +
    // height + 1.
    EXPECT_LE(all.bottom(), y + extent.height() + 1);
    EXPECT_GE(all.bottom(), y + metrics.ascent() + 2); // the descender of "g"
    EXPECT_NEAR(all.left(), x, 4);
    // The same reckoning as for the bottom row; the tolerance leaves room for the blank space
    // beside the glyphs.
    EXPECT_NEAR(all.right(), x + extent.width() + 1, 6);
}

TEST(EmbossedText, RestoresThePenAndCentresByItsExtent) {
    const QColor color = rgb(0, 0, 0);
    const QFont font = sharpFont(24);
    const QString text = QStringLiteral("Подпись под фото");
    const QSize extent = NewGraph::TextExtent(font, text);
    const int centre = 200;
    const EmbossedPicture drawn = drawEmbossed(font, color, centre - extent.width() / 2, 50, text);

    EXPECT_EQ(drawn.penAfter.color(), color);
    EXPECT_EQ(drawn.penAfter.width(), 3);

    // Black darkens to black, so the copies come in two colours only.
    const QRect all = boxOf(drawn.image, color) | boxOf(drawn.image, rgb(64, 64, 64));
    // right() is the last column inside the box, hence the 1: columns 100 to 299 have their centre
    // at 200.
    const int drawnCentre = (all.left() + all.right() + 1) / 2;
    // The copies lie 0, 1 and 2 pixels from the given point, so the picture as a whole is centred
    // one pixel further right.
    EXPECT_NEAR(drawnCentre, centre + 1, 3);
    EXPECT_EQ(extent.height(), QFontMetrics(font).height());
}

TEST(EmbossedText, EmptyTextDrawsNothing) {
    const EmbossedPicture drawn = drawEmbossed(sharpFont(20), rgb(10, 20, 30), 5, 5, QString());
    EXPECT_EQ(boxOf(drawn.image, Qt::white), drawn.image.rect());
    EXPECT_EQ(NewGraph::TextExtent(sharpFont(20), QString()).width(), 0);
}

// Points become pixels by 4/3, rounded: 8 gives 10.67, so 11, and 10 gives 13.33, so 13. The sign
// of the size is dropped, size 0 falls back to the height, both at 0 give 11, and a huge size
// stops at 32767. Style bits 1, 2, 4 and 8 are bold, italic, underline and strike-out; higher bits
// are ignored.
TEST(StoredFont, BecomesQtFontWithSizeAndStyle) {
    const auto stored = [](int size, int style, FontPitch pitch, int height = 0) {
        StoredFont font;
        font.name = QStringLiteral("Arial");
        font.size = size;
        font.height = height;
        font.style = style;
        font.pitch = pitch;
        return font;
    };
    const struct {
        StoredFont font;
        int pixels;
        bool bold, italic, underline, strikeOut, fixed;
    } cases[] = {
        {stored(8, 0, FontPitch::Default), 11, false, false, false, false, false},
        {stored(10, 1, FontPitch::Variable), 13, true, false, false, false, false},
        {stored(12, 2, FontPitch::Default), 16, false, true, false, false, false},
        {stored(9, 4, FontPitch::Default), 12, false, false, true, false, false},
        {stored(14, 8, FontPitch::Fixed), 19, false, false, false, true, true},
        {stored(72, 15, FontPitch::Default), 96, true, true, true, true, false},
        {stored(11, 0xF0, FontPitch::Default), 15, false, false, false, false, false},
        {stored(-12, 0, FontPitch::Default), 16, false, false, false, false, false},
        {stored(0, 0, FontPitch::Default, -20), 20, false, false, false, false, false},
        {stored(0, 0, FontPitch::Default, 0), 11, false, false, false, false, false},
        {stored(2000000000, 0, FontPitch::Default), 32767, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font.size);
        SCOPED_TRACE(c.font.style);
        const QFont font = mrl::toQFont(c.font);
        EXPECT_EQ(font.family(), QStringLiteral("Arial"));
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_EQ(font.strikeOut(), c.strikeOut);
        EXPECT_EQ(font.fixedPitch(), c.fixed);
        EXPECT_EQ(font.styleHint() == QFont::TypeWriter, c.fixed);
    }
}

TEST(StoredFont, WindowsFaceNamesResolveToInstalledStandIns) {
    mrl::registerFontSubstitutes();
    const struct {
        const char* stored;
        const char* installed;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Comic Sans MS", "Comfortaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoredFont font;
        font.name = QString::fromLatin1(c.stored);
        EXPECT_EQ(QFontInfo(mrl::toQFont(font)).family(), QString::fromLatin1(c.installed));
    }
    // The default stored font measures like the page's default caption font.
    EXPECT_EQ(QFontInfo(mrl::toQFont(StoredFont())).pixelSize(), 11);
}

} // namespace

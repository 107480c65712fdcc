// The About box's credits: wrapping to the text area, where each line goes and what one frame
// draws.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "services/view/CreditsScroll.h"

namespace {

// Checks the credits in the order they are used: the left edge of a line, the wrapping of lines to
// a width, and the drawing of a frame from a given height. The wrapping and drawing tests share a
// font without antialiasing, so that a drawn pixel has one of the exact shades and can be counted
// by equality. Widths and heights are measured from that same font, so the checks do not depend on
// which face the system supplies.
QFont sharpFont(int pixels) {
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias); // exact shades in the pixels
    return font;
}

TEST(CreditsScroll, InformationLinesAreLeftAlignedOthersCentred) {
    struct Case {
        const char* line;
        int width;
        int x;
    };
    // Centring works in whole pixels: 343 / 2 is 171 and 101 / 2 is 50, so that line starts at
    // 121.
    const Case cases[] = {
        {"Программа: Marivell v.2.1", 200, 10},
        {"Автор: Marivell", 100, 10},
        {"и ещё Компания: Tovarine", 100, 10}, // anywhere in the line
        {"Программа Автоматически создает", 101, 171 - 50},
        {"Компания:Tovarine", 100, 171 - 50}, // the prefix includes its space
        {"", 0, 171},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::creditsLineX(QString::fromUtf8(c.line), c.width, 343), c.x) << c.line;
}

TEST(CreditsScroll, WrapsAtWordsWithinTheWidth) {
    const QFont font = sharpFont(17);
    const QFontMetrics metrics(font);
    const QString longLine = QStringLiteral(
        "При обнаружении ошибок, и в случае, если будут предложения по доведению программы до "
        "ума просба сообщать по e-mail.");
    const QString longWord(60, QLatin1Char('W'));
    const QStringList wrapped = mrl::wrapCreditsLines(
        {QStringLiteral("Автор: коротко"), QString(), longLine, longWord}, font, 320);

    // Two short lines, at least two pieces of the sentence and at least two of the long word;
    // stopping here also protects the indexing below.
    ASSERT_GE(wrapped.size(), 6);
    EXPECT_EQ(wrapped[0], QStringLiteral("Автор: коротко"));
    EXPECT_EQ(wrapped[1], QString()) << "an empty line stays";
    QStringList words;
    for (const QString& line : wrapped) {
        EXPECT_LE(metrics.horizontalAdvance(line), 320) << line.toStdString();
        EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
    }
    const int wordLines = int(wrapped.size()) - 2;
    QString rejoined;
    int i = 2;
    // The sentence's pieces run up to the first line of W's. The space dropped at each break is
    // put back, so a lost or split word would show in the comparison.
    for (; i < wrapped.size() && !wrapped[i].startsWith(QLatin1Char('W')); ++i)
        rejoined += (rejoined.isEmpty() ? QString() : QStringLiteral(" ")) + wrapped[i];
    EXPECT_EQ(rejoined, longLine) << "broken only between words";
    EXPECT_GT(i - 2, 1) << "the long line takes several lines";
    // The lines after the first two, less the i - 2 that belong to the sentence, are the pieces of
    // the long word.
    EXPECT_GT(wordLines - (i - 2), 1) << "a word wider than the area is broken inside";
    QString word;
    for (; i < wrapped.size(); ++i)
        word += wrapped[i];
    // Joined without spaces, since a break inside a word must neither add nor lose a character.
    EXPECT_EQ(word, longWord);
}

TEST(CreditsScroll, FrameDrawsThreeShadesAndReturnsThePositionAfterTheGap) {
    const QFont font = sharpFont(24);
    const QColor gray(128, 128, 128);
    const QStringList lines{QStringLiteral("Автор: Ш"), QStringLiteral("ШШШ")};
    const int lineHeight = QFontMetrics(font).height();

    QImage frame(343, 247, QImage::Format_RGB32);
    frame.fill(Qt::white);
    const int end = mrl::drawCreditsFrame(frame, lines, font, gray, 30);
    EXPECT_EQ(end, 30 + 2 * (lineHeight + 10));

    int shades[3] = {0, 0, 0}; // light, dark, plain
    int leftmost[2] = {343, 343};
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            if (pixel == qRgb(255, 255, 255))
                continue;
            shades[0] += pixel == qRgb(192, 192, 192);
            shades[1] += pixel == qRgb(64, 64, 64);
            shades[2] += pixel == qRgb(128, 128, 128);
            // The second line starts 10 pixels below the first one's end; splitting that gap in
            // the middle leaves room for the shifted copies on both sides.
            const int line = y < 30 + lineHeight + 5 ? 0 : 1;
            leftmost[line] = std::min(leftmost[line], x);
        }
    }
    EXPECT_GT(shades[0], 0) << "light copy";
    EXPECT_GT(shades[1], 0) << "dark copy";
    EXPECT_GT(shades[2], 0) << "the text itself";
    EXPECT_GE(leftmost[0], 9) << "left-aligned at 10, light copy one to the left";
    // The few pixels of slack allow for the blank space a glyph may have at its left.
    EXPECT_LE(leftmost[0], 14);
    EXPECT_GT(leftmost[1], 100) << "centred";

    // Lines above the frame still count: nothing visible, yet the position runs on.
    QImage blank(343, 247, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(mrl::drawCreditsFrame(blank, lines, font, gray, -500), -500 + 2 * (lineHeight + 10));
    EXPECT_EQ(blank.pixel(171, 0), qRgb(255, 255, 255));
}

} // namespace

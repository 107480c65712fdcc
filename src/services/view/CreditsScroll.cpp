/*
 * Lays out the credits in two steps that must use the same font: wrapping turns the source lines
 * into lines that fit the width, and drawing stacks those lines down the frame from the scroll
 * offset. Nothing is kept between calls, so the caller supplies the offset for each frame. The
 * image is not cleared first; the text goes over whatever it already holds.
 */
#include "services/view/CreditsScroll.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include "services/page/ColorPercent.h"
#include "services/page/NewGraph.h"

namespace mrl {
namespace {

constexpr int kShadePercent = 50;

void appendWrapped(QStringList& out, const QString& line, const QFont& font, int width) {
    if (line.isEmpty()) {
        out.append(QString());
        return;
    }
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each new line starts where the previous one ended, and that end is known only once its width
    // is set. The width therefore comes before reading the text range and before asking for the
    // next line.
    for (QTextLine textLine = layout.createLine(); textLine.isValid();
         textLine = layout.createLine()) {
        textLine.setLineWidth(width);
        QString part = line.mid(textLine.textStart(), textLine.textLength());
        // The break takes the spaces; a line that keeps them would not look centred.
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        out.append(part);
    }
    layout.endLayout();
}

void drawLine(QPainter& painter, int x, int y, const QString& line, const QColor& color) {
    // drawText places the baseline, so the ascent is added to turn the top of the line into it.
    const int ascent = painter.fontMetrics().ascent();
    const auto drawIn = [&](int left, int top, const QColor& shade) {
        painter.setPen(shade);
        painter.drawText(left, top + ascent, line);
    };
    // The two shades go first, so that the plain colour drawn last covers them and leaves only a
    // one-pixel edge on either side.
    drawIn(x - 1, y - 1, NewGraph::LightenColorPercent(color, kShadePercent));
    drawIn(x + 1, y + 1, NewGraph::DarkenColorPercent(color, kShadePercent));
    drawIn(x, y, color);
}

} // namespace

QStringList wrapCreditsLines(const QStringList& lines, const QFont& font, int width) {
    QStringList wrapped;
    for (const QString& line : lines)
        appendWrapped(wrapped, line, font, width);
    return wrapped;
}

int creditsLineX(const QString& line, int lineWidth, int areaWidth) {
    static const QString kPrefixes[] = {QStringLiteral("Программа: "), QStringLiteral("Автор: "),
                                        QStringLiteral("Компания: ")};
    // The prefix may stand anywhere in the line. Wrapped lines are tested one by one, so a
    // continuation without a prefix is centred.
    for (const QString& prefix : kPrefixes) {
        if (line.contains(prefix))
            return kCreditsInfoX;
    }
    return areaWidth / 2 - lineWidth / 2;
}

int drawCreditsFrame(QImage& frame, const QStringList& lines, const QFont& font,
                     const QColor& color, int scrollOffset) {
    QPainter painter(&frame);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    int linePosition = scrollOffset;
    // Lines above the frame are still measured, since their heights place the ones below: with
    // offset -20 and a height of 16, the second line starts at -20 + 16 + 10 = 6.
    for (const QString& line : lines) {
        const QSize extent = NewGraph::TextExtent(font, line);
        drawLine(painter, creditsLineX(line, extent.width(), frame.width()), linePosition, line,
                 color);
        linePosition += extent.height() + kCreditsLineGap;
    }
    return linePosition;
}

} // namespace mrl

// The page is built in a fixed order: background, left photo and its corners, right photo and
// its corners, then all texts, so later parts lie on top of earlier ones. The two photos are
// decoded at the same time, each into a box buffer of its own, and drawn in that order after.
#include "services/PageComposer.h"

#include <array>
#include <exception>
#include <thread>

#include <QFileInfo>
#include <QPainter>

#include "services/DateLine.h"
#include "services/FontSpec.h"
#include "services/KeyedDrawing.h"
#include "services/NewGraph.h"
#include "services/PageGeometry.h"
#include "services/PhotoSide.h"
#include "services/PictureLoader.h"
#include "services/SettingsSnapshot.h"

namespace mrl {
namespace {

// Both skin paths are appended to appDir as they stand, so appDir has to end with a separator.
const QString kBackground = QStringLiteral("mrl/l.bmp");
// The order matters: drawCorners pairs each piece with the size and the position of the same
// index.
const std::array<QString, 4> kCornerPieces = {
    QStringLiteral("mrl/11.bmp"), QStringLiteral("mrl/12.bmp"), QStringLiteral("mrl/21.bmp"),
    QStringLiteral("mrl/22.bmp")};

// A key missing from [Pic] leaves the default that PageLayout gives the field.
PageLayout readLayout(const SettingsSnapshot& settings) {
    PageLayout layout;
    const auto read = [&settings](const char* key, int& value) {
        int found = 0;
        if (settings.readInt(QStringLiteral("Pic"), QLatin1String(key), found))
            value = found; // a key that is present counts, even when it reads as 0
    };
    read("Top", layout.top);
    read("Bot", layout.bottom);
    read("Lef", layout.outer);
    read("Cen", layout.inner);
    read("Nak", layout.overhang);
    read("Txt", layout.text);
    return layout;
}

QImage loadSkinBitmap(const QString& path) {
    return loadPicture(path).convertToFormat(QImage::Format_RGB32);
}

// One side's photo, read on the calling thread or another one; errors are kept for the
// moment the side is drawn, so they surface in drawing order.
struct SideJob {
    QString path;
    // Borrowed from Buffers. Two jobs may run at once, so each needs a box of its own.
    QImage* box = nullptr;
    QSize boxSize;
    // Stays false when the job never runs or fails; compose then draws no photo, corners or date
    // for the side.
    bool drawn = false;
    QSize fitted;
    std::exception_ptr error;

    // Nothing may escape from here: an exception leaving a std::thread's function ends the
    // program.
    void run() {
        try {
            PhotoSide side(*box, boxSize);
            streamPicture(path, side);
            drawn = side.drawn();
            fitted = side.fitted();
        } catch (...) {
            error = std::current_exception();
        }
    }
};

// All four pieces are loaded before the first is drawn, because cornerPiecePositions needs every
// size at once.
void drawCorners(QImage& page, const QString& appDir, QPoint anchor, QSize fitted, int overhang) {
    std::array<QImage, 4> pieces;
    std::array<QSize, 4> sizes;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i] = loadSkinBitmap(appDir + kCornerPieces[i]);
        sizes[i] = pieces[i].size();
    }
    const auto positions = cornerPiecePositions(anchor, fitted, overhang, sizes);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].isNull())
            drawKeyed(page, pieces[i], positions[i], bottomLeftColor(pieces[i]));
}

// The text is measured with the painter's current font, so the font must be set first. With aboveY
// the text starts its own height higher: y = 40 and a height of 16 give 24.
void drawCentredText(QPainter& painter, int pageWidth, int side, int y, const QString& text,
                     bool aboveY) {
    const QSize extent = NewGraph::TextExtent(painter.font(), text);
    const int x = centredTextX(pageWidth, side, extent.width());
    NewGraph::DrawEmbossedText(painter, x, aboveY ? y - extent.height() : y, text);
}

} // namespace

struct PageComposer::Buffers {
    std::array<QImage, 2> boxes; // the two sides' working bitmaps, kept between pages
};

PageComposer::PageComposer() : buffers_(std::make_unique<Buffers>()) {}
// Defined here because unique_ptr can delete Buffers only where the type is complete.
PageComposer::~PageComposer() = default;

bool skinIsComplete(const QString& appDir) {
    if (!QFileInfo::exists(appDir + kBackground))
        return false;
    for (const QString& piece : kCornerPieces)
        if (!QFileInfo::exists(appDir + piece))
            return false;
    return true;
}

// Returns false before page_ is touched when a skin file is missing. An exception later on can
// leave page_ partly drawn.
bool PageComposer::compose(const PageRequest& request) {
    if (!skinIsComplete(request.appDir))
        return false;
    const SettingsSnapshot settings(request.settingsFile);
    const PageLayout layout = readLayout(settings);
    FontSpec fontSpec;
    settings.readFont(QStringLiteral("Pic"), QStringLiteral("Font"), fontSpec);

    const QSize size = request.size;
    // The page's memory is reused while the size stays the same, so the fill below is what removes
    // the previous page.
    if (page_.size() != size || page_.format() != QImage::Format_RGB32)
        page_ = QImage(size, QImage::Format_RGB32);
    page_.fill(Qt::white);
    const QSize boxSize = photoBoxSize(size, layout);

    const QImage background = loadSkinBitmap(request.appDir + kBackground);
    if (!background.isNull()) {
        const QRgb key = bottomLeftColor(background);
        // The right half takes the odd column: a width of 1001 splits into 500 and 501, leaving no
        // gap.
        const int half = size.width() / 2;
        stretchKeyed(page_, background, QRect(0, 0, half, size.height()), false, key);
        stretchKeyed(page_, background, QRect(half, 0, size.width() - half, size.height()), true,
                     key);
    }

    std::array<SideJob, 2> sides;
    const std::array<QString, 2> paths = {request.leftPath, request.rightPath};
    for (int i = 0; i < 2; ++i)
        sides[i] = SideJob{paths[i], &buffers_->boxes[i], boxSize, false, {}, nullptr};
    // A second thread is started only when both sides have a photo to decode.
    const bool bothSides = !paths[0].isEmpty() && !paths[1].isEmpty() && !boxSize.isEmpty();
    if (bothSides) {
        std::thread right([&sides] { sides[1].run(); });
        sides[0].run();
        // The join must come before any result is read. It is always reached, since run() keeps
        // its errors to itself.
        right.join();
    } else {
        for (int i = 0; i < 2; ++i)
            if (!paths[i].isEmpty() && !boxSize.isEmpty())
                sides[i].run();
    }

    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty() || boxSize.isEmpty())
            continue;
        // When both photos fail, the left one's error is reported. An error on the right surfaces
        // after the left side is drawn.
        if (sides[i].error)
            std::rethrow_exception(sides[i].error);
        if (!sides[i].drawn)
            continue;
        const QPoint origin = photoBoxOrigin(size, layout, i);
        drawKeyed(page_, buffers_->boxes[i], origin, kFuchsia);
        drawCorners(page_, request.appDir, cornerAnchor(origin, boxSize, sides[i].fitted),
                    sides[i].fitted, layout.overhang);
    }

    QPainter painter(&page_);
    painter.setFont(toQFont(fontSpec));
    painter.setPen(NewGraph::ResolveColor(fontSpec.color));
    const SettingsSnapshot albumList(request.appDir + QStringLiteral("mrl.lst"));
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            continue;
        QString caption;
        // Captions are looked up by page number: with currentPage 6 the left side reads section
        // "6" and the right one "7". A caption needs only a path, not a drawn photo.
        if (albumList.readText(QString::number(request.currentPage + i), QStringLiteral("Text"),
                               caption))
            drawCentredText(painter, size.width(), i, size.height() - layout.text, caption, false);
        if (sides[i].drawn) {
            // This can still throw, for example when the file's time lies outside 1980 to 2107.
            const QString date = SysDocs::FormatFileDateTime(
                paths[i], QStringLiteral("d MMMM yyyy"), QStringLiteral("  "),
                QStringLiteral("HH:mm"), request.locale);
            drawCentredText(painter, size.width(), i, layout.text, date, true);
        }
    }
    return true;
}

} // namespace mrl

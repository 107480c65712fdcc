// The page is built in a fixed order: background, left photo and its corners, right photo and
// its corners, then all texts, so later parts lie on top of earlier ones. The two photos are
// decoded at the same time, each into a box buffer of its own, and drawn in that order after.
#include "services/page/PageComposer.h"

#include <array>
#include <utility>
#include <exception>
#include <thread>

#include <QPainter>

#include "platform/AppError.h"
#include "services/picture/BitmapStream.h"
#include "services/sysdocs/SysDocs.h"
#include "services/ini/StoredFont.h"
#include "services/picture/KeyedDrawing.h"
#include "services/page/NewGraph.h"
#include "services/page/PageGeometry.h"
#include "services/page/PhotoSide.h"
#include "services/picture/PictureLoader.h"
#include "services/ini/SettingsSnapshot.h"
#include "services/page/SkinFiles.h"

namespace mrl {
namespace {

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

// Hand-edited distances can ask for a photo box larger than any screen (or overflow the
// arithmetic): refused with a message before a buffer of that size is made.
void checkLayoutFitsPage(const PageLayout& layout, QSize page, const QString& settingsFile) {
    constexpr int kLargestDistance = 100'000;
    constexpr int kLargestBoxSide = 16'384;
    const std::pair<const char*, int> distances[] = {
        {"Top", layout.top},   {"Bot", layout.bottom},   {"Lef", layout.outer},
        {"Cen", layout.inner}, {"Nak", layout.overhang}, {"Txt", layout.text}};
    for (const auto& [key, distance] : distances) {
        // Checked first, so that the box arithmetic below cannot overflow.
        if (distance < -kLargestDistance || distance > kLargestDistance)
            throw AppError(QStringLiteral("Значение %1=%2 в разделе [Pic] файла %3 не годится "
                                          "для страницы: допустимо от %4 до %5.")
                               .arg(QLatin1String(key))
                               .arg(distance)
                               .arg(settingsFile)
                               .arg(-kLargestDistance)
                               .arg(kLargestDistance));
    }
    const QSize box = photoBoxSize(page, layout);
    if (box.width() > kLargestBoxSide || box.height() > kLargestBoxSide)
        throw AppError(QStringLiteral("Размеры страницы в разделе [Pic] файла %1 не подходят "
                                      "для экрана %2 × %3: рамка фото вышла бы %4 × %5 "
                                      "пикселей.")
                           .arg(settingsFile)
                           .arg(page.width())
                           .arg(page.height())
                           .arg(box.width())
                           .arg(box.height()));
}

// One side's photo, read on the calling thread or another one; errors are kept for the
// moment the side is drawn, so they surface in drawing order.
struct SideJob {
    QString path;
    QImage* box = nullptr;
    QSize boxSize;
    double ratio = 1.0;
    bool drawn = false;
    QSize fitted;
    std::exception_ptr error;

    void run() {
        try {
            PhotoSide side(*box, boxSize, ratio);
            streamPicture(path, side);
            drawn = side.drawn();
            fitted = side.fitted();
        } catch (...) {
            error = std::current_exception();
        }
    }
};

void drawCorners(QImage& page, const QString& appDir, QPoint anchor, QSize fitted, int overhang,
                 double ratio, std::array<QImage, 4>& pieces) {
    std::array<QSize, 4> sizes;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        readBitmapInto(appDir + kSkinCorners[i], pieces[i]);
        sizes[i] = pieces[i].size();
    }
    const auto positions = cornerPiecePositions(anchor, fitted, overhang, sizes);
    // A piece is as many logical pixels as its bitmap has pixels, so above ratio 1 it is
    // enlarged without smoothing, as the background is.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].isNull())
            stretchKeyed(page, pieces[i], toDevice(QRect(positions[i], sizes[i]), ratio), false,
                         bottomLeftColor(pieces[i]));
}

void drawCentredText(QPainter& painter, int pageWidth, int side, int y, const QString& text,
                     bool aboveY) {
    const QSize extent = NewGraph::TextExtent(painter.font(), text);
    const int x = centredTextX(pageWidth, side, extent.width());
    NewGraph::DrawEmbossedText(painter, x, aboveY ? y - extent.height() : y, text);
}

} // namespace

// Working bitmaps kept between pages; their contents are read from disk again each time.
struct PageComposer::Buffers {
    std::array<QImage, 2> boxes; // the two sides' photo boxes
    QImage background;
    std::array<QImage, 4> corners;
};

PageComposer::PageComposer() : buffers_(std::make_unique<Buffers>()) {}
PageComposer::~PageComposer() = default;

void PageComposer::drawBackground(const QString& appDir, QSize logical, double ratio) {
    page_.fill(Qt::white);
    QImage& background = buffers_->background;
    readBitmapInto(appDir + kSkinBackground, background);
    if (background.isNull())
        return;
    const QRgb key = bottomLeftColor(background);
    const int half = toDevice(logical.width() / 2, ratio);
    stretchKeyed(page_, background, QRect(0, 0, half, page_.height()), false, key);
    stretchKeyed(page_, background, QRect(half, 0, page_.width() - half, page_.height()), true,
                 key);
}

void PageComposer::drawTexts(const PageRequest& request, const PageLayout& layout,
                             const StoredFont& storedFont, const std::array<bool, 2>& drawn) {
    QPainter painter(&page_);
    painter.setFont(toQFont(storedFont));
    painter.setPen(NewGraph::ResolveColor(storedFont.color));
    const SettingsSnapshot albumList(request.appDir + QStringLiteral("mrl.lst"));
    const std::array<QString, 2> paths = {request.leftPath, request.rightPath};
    // The painter works in logical pixels; the page's ratio makes it draw in device pixels.
    const int width = request.size.width();
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            continue;
        QString caption;
        if (albumList.readText(QString::number(request.currentPage + i), QStringLiteral("Text"),
                               caption))
            drawCentredText(painter, width, i, request.size.height() - layout.text, caption, false);
        if (drawn[i]) {
            const QString date = SysDocs::FormatFileDateTime(
                paths[i], QStringLiteral("d MMMM yyyy"), QStringLiteral("  "),
                QStringLiteral("HH:mm"), request.locale);
            drawCentredText(painter, width, i, layout.text, date, true);
        }
    }
}

bool PageComposer::compose(const PageRequest& request) {
    if (!skinIsComplete(request.appDir))
        return false;
    const SettingsSnapshot settings(request.settingsFile);
    const PageLayout layout = readLayout(settings);
    checkLayoutFitsPage(layout, request.size, request.settingsFile);
    StoredFont storedFont;
    settings.readFont(QStringLiteral("Pic"), QStringLiteral("Font"), storedFont);
    const double ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1.0;
    const QSize deviceSize = toDevice(QRect(QPoint(0, 0), request.size), ratio).size();
    if (page_.size() != deviceSize || page_.format() != QImage::Format_RGB32)
        page_ = QImage(deviceSize, QImage::Format_RGB32);
    page_.setDevicePixelRatio(ratio);
    const QSize boxSize = photoBoxSize(request.size, layout);

    // One photo is read on another thread while this one draws the background and reads the
    // other photo; failures are raised afterwards in drawing order.
    std::array<SideJob, 2> sides;
    const std::array<QString, 2> paths = {request.leftPath, request.rightPath};
    for (int i = 0; i < 2; ++i)
        sides[i] = SideJob{paths[i], &buffers_->boxes[i], boxSize, ratio, false, {}, nullptr};
    const auto wanted = [&](int i) { return !paths[i].isEmpty() && !boxSize.isEmpty(); };
    const int onWorker = wanted(1) ? 1 : (wanted(0) ? 0 : -1);
    std::thread worker;
    if (onWorker >= 0)
        worker = std::thread([&sides, onWorker] { sides[onWorker].run(); });
    std::exception_ptr backgroundError;
    try {
        drawBackground(request.appDir, request.size, ratio);
    } catch (...) {
        backgroundError = std::current_exception();
    }
    if (onWorker == 1 && wanted(0))
        sides[0].run();
    if (worker.joinable())
        worker.join();
    if (backgroundError)
        std::rethrow_exception(backgroundError);

    std::array<bool, 2> drawn = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (!wanted(i))
            continue;
        if (sides[i].error)
            std::rethrow_exception(sides[i].error);
        if (!sides[i].drawn)
            continue;
        drawn[i] = true;
        const QPoint origin = photoBoxOrigin(request.size, layout, i);
        drawKeyed(page_, buffers_->boxes[i], toDevice(origin, ratio), kFuchsia);
        drawCorners(page_, request.appDir, cornerAnchor(origin, boxSize, sides[i].fitted),
                    sides[i].fitted, layout.overhang, ratio, buffers_->corners);
    }
    drawTexts(request, layout, storedFont, drawn);
    return true;
}

} // namespace mrl

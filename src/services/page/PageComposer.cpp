// The page is built in a fixed order: background, left photo and its corners, right photo and
// its corners, then all texts, so later parts lie on top of earlier ones. The two photos are
// decoded at the same time, each into a box buffer of its own, and drawn in that order after.
#include "services/page/PageComposer.h"

#include <array>
#include <future>
#include <utility>

#include <QPainter>

#include "platform/AppError.h"
#include "services/album/AlbumPaths.h"
#include "services/picture/BitmapStream.h"
#include "services/sysdocs/SysDocs.h"
#include "services/ini/StoredFont.h"
#include "services/picture/KeyedDrawing.h"
#include "services/page/NewGraph.h"
#include "services/page/PageGeometry.h"
#include "services/page/PhotoSide.h"
#include "services/picture/PictureLoader.h"
#include "services/ini/SettingsSnapshot.h"
#include "services/page/PageInputCache.h"
#include "services/page/SkinFiles.h"
#include "services/settings/Settings.h"

namespace mrl {
namespace {

// Hand-edited distances can ask for a photo box larger than any screen (or overflow the
// arithmetic): refused with a message before a buffer of that size is made.
void checkLayoutFitsPage(const PageLayout& layout, QSize page, const QString& settingsFile) {
    constexpr int kLargestDistance = 100'000;
    constexpr int kLargestBoxSide = 16'384;
    const QString section = Settings::pageLayoutSection();
    for (const auto& [key, distance] : Settings::pageLayoutEntries(layout)) {
        // Checked first, so that the box arithmetic below cannot overflow.
        if (distance < -kLargestDistance || distance > kLargestDistance)
            throw AppError(QStringLiteral("Значение %1=%2 в разделе [%3] файла %4 не годится "
                                          "для страницы: допустимо от %5 до %6.")
                               .arg(key, QString::number(distance), section, settingsFile,
                                    QString::number(-kLargestDistance),
                                    QString::number(kLargestDistance)));
    }
    const QSize box = photoBoxSize(page, layout);
    if (box.width() > kLargestBoxSide || box.height() > kLargestBoxSide)
        throw AppError(QStringLiteral("Размеры страницы в разделе [%1] файла %2 не подходят "
                                      "для экрана %3 × %4: рамка фото вышла бы %5 × %6 "
                                      "пикселей.")
                           .arg(section, settingsFile, QString::number(page.width()),
                                QString::number(page.height()), QString::number(box.width()),
                                QString::number(box.height())));
}

// One side's photo fitted into its box, read on the calling thread or another one.
struct SideResult {
    bool drawn = false;
    QSize fitted;
};

// Passes the rows on to a photo side until the composition is cancelled.
class CancellableSide : public PictureRowSink {
public:
    CancellableSide(PhotoSide& side, const std::atomic<bool>* cancelled)
        : side_(side), cancelled_(cancelled) {}
    void setOrientation(Orientation orientation) override { side_.setOrientation(orientation); }
    bool begin(QSize size) override {
        stopIfCancelled();
        return side_.begin(size);
    }
    bool wantsRow(int y) const override { return side_.wantsRow(y); }
    void row(int y, const std::uint8_t* rgb) override {
        stopIfCancelled();
        side_.row(y, rgb);
    }

private:
    void stopIfCancelled() const {
        if (cancelled_ != nullptr && cancelled_->load(std::memory_order_relaxed))
            throw CompositionCancelled{};
    }
    PhotoSide& side_;
    const std::atomic<bool>* cancelled_;
};

SideResult readSide(const QString& path, QImage& box, QSize boxSize, double ratio,
                    const std::atomic<bool>* cancelled) {
    PhotoSide side(box, boxSize, ratio);
    if (cancelled != nullptr) {
        CancellableSide cancellable(side, cancelled);
        streamPicture(path, cancellable);
    } else {
        streamPicture(path, side);
    }
    return {side.drawn(), side.fitted()};
}

void drawCentredText(QPainter& painter, int pageWidth, int side, int y, const QString& text,
                     bool aboveY) {
    const QSize extent = NewGraph::TextExtent(painter.font(), text);
    const int x = centredTextX(pageWidth, side, extent.width());
    NewGraph::DrawEmbossedText(painter, x, aboveY ? y - extent.height() : y, text);
}

} // namespace

// Working bitmaps kept between pages; the photos are read into them from disk each time.
struct PageComposer::Buffers {
    std::array<QImage, 2> boxes; // the two sides' photo boxes
};

PageComposer::PageComposer(std::shared_ptr<PageInputCache> inputs)
    : buffers_(std::make_unique<Buffers>()),
      inputs_(inputs ? std::move(inputs) : std::make_shared<PageInputCache>()) {}
PageComposer::~PageComposer() = default;

QImage PageComposer::takePage(QImage buffer) {
    return std::exchange(page_, std::move(buffer));
}

void PageComposer::drawBackground(const QString& appDir, QSize logical, double ratio) {
    page_.fill(Qt::white);
    const QImage background = inputs_->skinPiece(appDir + kSkinBackground);
    if (background.isNull())
        return;
    const QRgb key = bottomLeftColor(background);
    const int half = toDevice(logical.width() / 2, ratio);
    stretchKeyed(page_, background, QRect(0, 0, half, page_.height()), false, key);
    stretchKeyed(page_, background, QRect(half, 0, page_.width() - half, page_.height()), true,
                 key);
}

void PageComposer::drawCorners(const QString& appDir, QPoint anchor, QSize fitted, int overhang,
                               double ratio) {
    std::array<QImage, 4> pieces;
    std::array<QSize, 4> sizes;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i] = inputs_->skinPiece(appDir + kSkinCorners[i]);
        sizes[i] = pieces[i].size();
    }
    const auto positions = cornerPiecePositions(anchor, fitted, overhang, sizes);
    // A piece is as many logical pixels as its bitmap has pixels, so above ratio 1 it is
    // enlarged without smoothing, as the background is.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].isNull())
            stretchKeyed(page_, pieces[i], toDevice(QRect(positions[i], sizes[i]), ratio), false,
                         bottomLeftColor(pieces[i]));
}

void PageComposer::drawTexts(const PageRequest& request, const PageLayout& layout,
                             const StoredFont& storedFont, const std::array<bool, 2>& drawn) {
    QPainter painter(&page_);
    painter.setFont(toQFont(storedFont));
    painter.setPen(NewGraph::ResolveColor(storedFont.color));
    const auto albumList = inputs_->iniFile(AlbumPaths(request.appDir).listFile());
    const std::array<QString, 2> paths = {request.leftPath, request.rightPath};
    // The painter works in logical pixels; the page's ratio makes it draw in device pixels.
    const int width = request.size.width();
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            continue;
        QString caption;
        if (albumList->readText(QString::number(request.currentPage + i), QStringLiteral("Text"),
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
    const auto settings = inputs_->iniFile(request.settingsFile);
    const PageLayout layout = Settings::pageLayout(*settings);
    checkLayoutFitsPage(layout, request.size, request.settingsFile);
    const StoredFont storedFont = Settings::captionFont(*settings);
    const double ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1.0;
    const QSize deviceSize = toDevice(QRect(QPoint(0, 0), request.size), ratio).size();
    if (page_.size() != deviceSize || page_.format() != QImage::Format_RGB32)
        page_ = QImage(deviceSize, QImage::Format_RGB32);
    page_.setDevicePixelRatio(ratio);
    const QSize boxSize = photoBoxSize(request.size, layout);

    // The right photo (or the only one) is read on another thread while this one draws the
    // background and then reads the left photo. get() raises a side's failure in drawing
    // order; a future of std::async waits for its thread when dropped, so an early failure
    // never leaves the worker writing into a box.
    const std::array<QString, 2> paths = {request.leftPath, request.rightPath};
    const auto wanted = [&](int i) { return !paths[i].isEmpty() && !boxSize.isEmpty(); };
    std::array<QImage, 2>& boxes = buffers_->boxes;
    std::array<std::future<SideResult>, 2> sides;
    for (int i : {1, 0}) {
        const bool onWorker = i == 1 || !wanted(1);
        if (wanted(i))
            sides[i] = std::async(onWorker ? std::launch::async : std::launch::deferred, readSide,
                                  paths[i], std::ref(boxes[i]), boxSize, ratio, cancelled_);
    }
    drawBackground(request.appDir, request.size, ratio);

    std::array<bool, 2> drawn = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (!wanted(i))
            continue;
        const SideResult side = sides[i].get();
        if (!side.drawn)
            continue;
        drawn[i] = true;
        const QPoint origin = photoBoxOrigin(request.size, layout, i);
        drawKeyed(page_, boxes[i], toDevice(origin, ratio), kFuchsia);
        drawCorners(request.appDir, cornerAnchor(origin, boxSize, side.fitted), side.fitted,
                    layout.overhang, ratio);
    }
    drawTexts(request, layout, storedFont, drawn);
    return true;
}

} // namespace mrl

// The page is built in a fixed order: background, left photo and its corners, right photo and
// its corners, then all texts, so later parts lie on top of earlier ones. The two photos are
// decoded at the same time, each into a box buffer of its own, and drawn in that order after.
#include "services/page/PageComposer.h"

#include <array>
#include <utility>
#include <vector>

#include <QPainter>

#include "platform/AppError.h"
#include "services/album/AlbumListFormat.h"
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
#include "services/work/BackgroundWork.h"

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

// The same side of the page at several device pixel ratios, each in its own box, filled from
// one reading of the photo.
class SideAtRatios : public PictureRowSink {
public:
    SideAtRatios(std::vector<std::array<QImage, 2>>& boxes, int side, QSize boxSize,
                 const std::vector<double>& ratios, const std::atomic<bool>* cancelled)
        : active_(ratios.size(), false), wanted_(ratios.size(), false), cancelled_(cancelled) {
        sides_.reserve(ratios.size());
        for (std::size_t k = 0; k < ratios.size(); ++k)
            sides_.emplace_back(boxes[k][static_cast<std::size_t>(side)], boxSize, ratios[k]);
    }
    void setOrientation(Orientation orientation) override {
        for (PhotoSide& side : sides_)
            side.setOrientation(orientation);
    }
    bool begin(QSize size) override {
        stopIfCancelled();
        bool any = false;
        for (std::size_t k = 0; k < sides_.size(); ++k) {
            active_[k] = sides_[k].begin(size);
            any = any || active_[k];
        }
        return any;
    }
    bool wantsRow(int y) const override {
        bool any = false;
        for (std::size_t k = 0; k < sides_.size(); ++k) {
            wanted_[k] = active_[k] && sides_[k].wantsRow(y);
            any = any || wanted_[k];
        }
        return any;
    }
    void row(int y, const std::uint8_t* rgb) override {
        stopIfCancelled();
        for (std::size_t k = 0; k < sides_.size(); ++k)
            if (wanted_[k])
                sides_[k].row(y, rgb);
    }
    // Whether and how the photo is drawn does not depend on the ratio.
    SideResult result() const { return {sides_.front().drawn(), sides_.front().fitted()}; }

private:
    // A composition that nobody wants any more stops at its next row.
    void stopIfCancelled() const {
        if (cancelled_ != nullptr && cancelled_->load(std::memory_order_relaxed))
            throw CompositionCancelled{};
    }
    std::vector<PhotoSide> sides_;
    std::vector<bool> active_;         // began with rows to take
    mutable std::vector<bool> wanted_; // of the row last asked for
    const std::atomic<bool>* cancelled_;
};

SideResult readSide(const QString& path, std::vector<std::array<QImage, 2>>& boxes, int side,
                    QSize boxSize, const std::vector<double>& ratios,
                    const std::atomic<bool>* cancelled) {
    SideAtRatios sides(boxes, side, boxSize, ratios, cancelled);
    streamPicture(path, sides);
    return sides.result();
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
    std::vector<std::array<QImage, 2>> boxes; // the two sides' photo boxes, per ratio
    std::vector<QImage> pages;                // pages at the second and further ratios
};

// How each side of the page came out of its photo.
struct PageComposer::Sides {
    std::array<bool, 2> drawn = {false, false};
    std::array<QSize, 2> fitted;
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
        if (readAlbumCaption(*albumList, request.currentPage + i, caption))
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
    const double ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1.0;
    return composeAtRatios(request, {ratio}, nullptr);
}

bool PageComposer::composeAtRatios(const PageRequest& request, const std::vector<double>& ratios,
                                   const std::function<void(const QImage&, int)>& take) {
    if (ratios.empty() || !skinIsComplete(request.appDir))
        return false;
    const auto settings = inputs_->iniFile(request.settingsFile);
    const PageLayout layout = Settings::pageLayout(*settings);
    checkLayoutFitsPage(layout, request.size, request.settingsFile);
    const StoredFont storedFont = Settings::captionFont(*settings);
    const QSize boxSize = photoBoxSize(request.size, layout);
    if (buffers_->boxes.size() < ratios.size())
        buffers_->boxes.resize(ratios.size());
    if (buffers_->pages.size() < ratios.size())
        buffers_->pages.resize(ratios.size());

    // The right photo (or the only one) is read in the background while this thread draws the
    // background and then reads the left photo. get() raises a side's failure in drawing
    // order; dropping a background read waits for it, so an early failure never leaves the
    // worker writing into a box.
    const std::array<QString, 2> paths = {request.leftPath, request.rightPath};
    const auto wanted = [&](int i) { return !paths[i].isEmpty() && !boxSize.isEmpty(); };
    const auto read = [&, cancelled = cancelled_](int i) {
        return readSide(paths[i], buffers_->boxes, i, boxSize, ratios, cancelled);
    };
    std::array<JoinedWork<SideResult>, 2> reads;
    const int inBackground = wanted(1) ? 1 : 0;
    if (wanted(inBackground))
        reads[inBackground] = runJoined([read, inBackground] { return read(inBackground); });
    preparePage(request.size, ratios.front());
    drawBackground(request.appDir, request.size, ratios.front());

    Sides sides;
    for (int i = 0; i < 2; ++i) {
        if (!wanted(i))
            continue;
        const SideResult side = reads[i].valid() ? reads[i].get() : read(i);
        sides.drawn[i] = side.drawn;
        sides.fitted[i] = side.fitted;
    }
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        // Every ratio keeps a page buffer of its own between pages; page_ holds the first.
        if (k > 0) {
            std::swap(page_, buffers_->pages[k]);
            preparePage(request.size, ratios[k]);
            drawBackground(request.appDir, request.size, ratios[k]);
        }
        drawPage(request, layout, storedFont, sides, static_cast<int>(k), ratios[k]);
        if (take)
            take(page_, static_cast<int>(k));
        if (k > 0)
            std::swap(page_, buffers_->pages[k]);
    }
    return true;
}

void PageComposer::preparePage(QSize logical, double ratio) {
    const QSize deviceSize = toDevice(QRect(QPoint(0, 0), logical), ratio).size();
    if (page_.size() != deviceSize || page_.format() != QImage::Format_RGB32)
        page_ = QImage(deviceSize, QImage::Format_RGB32);
    page_.setDevicePixelRatio(ratio);
}

void PageComposer::drawPage(const PageRequest& request, const PageLayout& layout,
                            const StoredFont& storedFont, const Sides& sides, int index,
                            double ratio) {
    const QSize boxSize = photoBoxSize(request.size, layout);
    std::array<QImage, 2>& boxes = buffers_->boxes[static_cast<std::size_t>(index)];
    for (int i = 0; i < 2; ++i) {
        if (!sides.drawn[i])
            continue;
        const QPoint origin = photoBoxOrigin(request.size, layout, i);
        drawKeyed(page_, boxes[i], toDevice(origin, ratio), kFuchsia);
        drawCorners(request.appDir, cornerAnchor(origin, boxSize, sides.fitted[i]), sides.fitted[i],
                    layout.overhang, ratio);
    }
    drawTexts(request, layout, storedFont, sides.drawn);
}

} // namespace mrl

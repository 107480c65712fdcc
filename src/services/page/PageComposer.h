// Composes one album page: the skin's background over both halves, up to two photos fitted
// into their boxes and framed by the corner pieces, the date above and the caption below each.
// A function of its inputs: tests call it without any window.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QLocale>
#include <QSize>
#include <QString>

namespace mrl {

struct PageLayout;
struct StoredFont;

struct PageRequest {
    QString appDir;       // album folder, ending with "/": skin "mrl/", album list "mrl.lst"
    QString settingsFile; // layout numbers and the caption font
    QSize size;           // W x H of the page
    QString leftPath;     // empty: no photo on that side
    QString rightPath;
    int currentPage = 0;                // photo-list position of the left photo: picks the captions
    QLocale locale = QLocale::system(); // month names of the date lines
    // Device pixels per logical pixel of the screen that shows the page. The layout stays in
    // logical pixels (`size` and the settings' distances); the page is drawn in device pixels,
    // so on a HiDPI screen photos, corners and text are sharp. 1 draws exactly one pixel per
    // logical pixel.
    qreal devicePixelRatio = 1;

    bool operator==(const PageRequest&) const = default;
};

class PageInputCache;

// Thrown by a composition that was cancelled through its cancel flag.
struct CompositionCancelled {};

class PageComposer {
public:
    // Composers that share `inputs` share the skin, settings and album list read for earlier
    // pages; by default a composer keeps its own.
    explicit PageComposer(std::shared_ptr<PageInputCache> inputs = nullptr);
    ~PageComposer();
    PageComposer(const PageComposer&) = delete;
    PageComposer& operator=(const PageComposer&) = delete;

    // Composes the page into page(), an image of `size` times the device pixel ratio that
    // carries that ratio. Returns false, drawing nothing, when a skin bitmap is
    // missing. Throws AppError when a photo, a skin bitmap or a photo's date cannot be read;
    // page() is then unspecified, so the caller keeps showing its own copy of the last page.
    bool compose(const PageRequest& request);
    // Composes the same page at each of `ratios` (devicePixelRatio of the request is not
    // used), reading every photo once; each page is handed to `take` with its index in
    // `ratios` as soon as it is drawn, and is valid during that call only. Returns and throws
    // as compose does.
    bool composeAtRatios(const PageRequest& request, const std::vector<double>& ratios,
                         const std::function<void(const QImage& page, int index)>& take);
    const QImage& page() const { return page_; }
    // Hands the page over; the next composition draws into `buffer` when it has the page's
    // size, so that pages can change hands without fresh memory.
    QImage takePage(QImage buffer = QImage());
    // While `*flag` is true, a composition under way stops at its next photo row by throwing
    // CompositionCancelled; a page that nobody wants any more then costs no more time. The
    // flag must outlive the composer's compositions. Null (the default): never cancelled.
    void setCancelFlag(const std::atomic<bool>* flag) { cancelled_ = flag; }

private:
    struct Buffers;
    struct Sides;
    void preparePage(QSize logical, double ratio);
    void drawPage(const PageRequest& request, const PageLayout& layout,
                  const StoredFont& storedFont, const Sides& sides, int index, double ratio);
    void drawBackground(const QString& appDir, QSize logical, double ratio);
    void drawCorners(const QString& appDir, QPoint anchor, QSize fitted, int overhang,
                     double ratio);
    void drawTexts(const PageRequest& request, const PageLayout& layout,
                   const StoredFont& storedFont, const std::array<bool, 2>& drawn);
    const std::atomic<bool>* cancelled_ = nullptr;
    QImage page_; // kept between pages: fresh memory is expensive to touch
    std::unique_ptr<Buffers> buffers_;
    std::shared_ptr<PageInputCache> inputs_;
};

} // namespace mrl

// Pages composed in the background before the user turns to them: at most two at a time,
// each kept with the stamps of every file it was made from, and handed out only while all of
// those files are unchanged, so a prepared page is exactly the page a fresh composition would
// give. A page that fails is not reported here: the caller composes it again and so reports
// the error at the moment it would have anyway. The window thread asks and takes; the pages
// are composed on the program's background pool, one at a time.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QImage>

#include "platform/FileStamp.h"
#include "services/page/PageComposer.h"
#include "services/work/BackgroundWork.h"

namespace mrl {

class PageInputCache;

class PagePrefetcher {
public:
    explicit PagePrefetcher(std::shared_ptr<PageInputCache> inputs);
    // Lets the page being composed finish and drops the rest.
    ~PagePrefetcher();
    PagePrefetcher(const PagePrefetcher&) = delete;
    PagePrefetcher& operator=(const PagePrefetcher&) = delete;

    static constexpr std::size_t kMostPages = 2;

    // Composes these pages in the background, one after the other in this order (pages past
    // kMostPages are ignored). A page already prepared or under way for the same request is
    // kept; all other prepared pages are dropped, and one being composed stops at once.
    void prepare(const std::vector<PageRequest>& pages);
    // Drops every prepared page; one being composed stops at once.
    void clear();
    // The page prepared for exactly `request`, when none of its files has changed since;
    // waits while that page is being composed. Empty when the page is not prepared, failed or
    // is out of date: the caller then composes it itself.
    std::optional<QImage> take(const PageRequest& request);
    // True when no page waits for or is under composition.
    bool idle() const;
    // The photo-list position of the page being composed now, if any.
    std::optional<int> composingPosition() const;
    // The positions of the pages asked for by the latest prepare() and not given up, in the
    // order they are composed.
    std::vector<int> plannedPositions() const;
    struct Counts {
        int handedOut = 0; // pages take() gave
        int cancelled = 0; // compositions stopped early because their page was given up
    };
    Counts counts() const;

private:
    struct Slot {
        enum class State { Empty, Queued, Composing, Ready, Failed };
        State state = State::Empty;
        PageRequest request;
        std::vector<FileStamp> stamps; // taken before the files were read
        QImage page;                   // the prepared page; when Empty, a buffer to reuse
        std::size_t order = 0;         // place in the latest prepare()
        unsigned ticket = 0;           // moves on whenever the slot is given up
    };
    void drop(Slot& slot);
    Slot* slotFor(const PageRequest& request);
    void composeQueued();

    PageComposer composer_; // used by the background job only
    // Set when the page being composed is given up: the composer then stops at its next row,
    // so a page nobody wants never holds up the one the user turned to.
    std::atomic<bool> cancelComposing_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Slot, kMostPages> slots_;
    bool jobRunning_ = false;
    Counts counts_;
    bool stopping_ = false;
    WorkGroup work_; // the background job
};

// The stamps of every file a page is made of: settings, album list, skin and photos.
std::vector<FileStamp> stampPageInputs(const PageRequest& request);

} // namespace mrl

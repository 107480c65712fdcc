/*
 * Plans up to kMostPages pages in a fixed array of slots and composes them in one background job,
 * which picks queued slots by order until none is left. Slots, counts and the job flags are shared
 * under mutex_, which is released while a page is composed, so a slot may be given up or refilled
 * meanwhile. The ticket noted before composing tells the job, and a waiting take(), whether the
 * slot still holds the same page.
 */
#include "services/page/PagePrefetcher.h"

#include <algorithm>

#include "services/album/AlbumPaths.h"
#include "services/page/PageInputCache.h"
#include "services/page/SkinFiles.h"

namespace mrl {

// The order of the stamps is fixed, because unchangedSince compares two lists place by place. An
// empty photo path still adds a Missing stamp, so each list has nine entries: settings, album
// list, background, four corners and two photos.
std::vector<FileStamp> stampPageInputs(const PageRequest& request) {
    std::vector<FileStamp> stamps;
    stamps.push_back(stampFile(request.settingsFile));
    stamps.push_back(stampFile(AlbumPaths(request.appDir).listFile()));
    stamps.push_back(stampFile(request.appDir + kSkinBackground));
    for (const QString& corner : kSkinCorners)
        stamps.push_back(stampFile(request.appDir + corner));
    for (const QString& photo : {request.leftPath, request.rightPath})
        stamps.push_back(photo.isEmpty() ? FileStamp{FileStamp::State::Missing} : stampFile(photo));
    return stamps;
}

namespace {
bool unchangedSince(const std::vector<FileStamp>& stamps, const PageRequest& request) {
    const std::vector<FileStamp> now = stampPageInputs(request);
    return std::equal(stamps.begin(), stamps.end(), now.begin(), now.end(),
                      [](const FileStamp& a, const FileStamp& b) { return a.sameAs(b); });
}
} // namespace

PagePrefetcher::PagePrefetcher(std::shared_ptr<PageInputCache> inputs)
    : composer_(std::move(inputs)) {
    composer_.setCancelFlag(&cancelComposing_);
}

PagePrefetcher::~PagePrefetcher() {
    {
        // The lock ends before the wait below, since the job needs mutex_ to store its page and
        // see stopping_.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        cancelComposing_ = true;
    }
    // The job uses the composer, the slots and the mutex, so none of them may be destroyed before
    // it has returned.
    work_.waitForDone();
}

// Call with mutex_ held. A running composition is only asked to stop; the slot can be refilled at
// once, because the raised ticket keeps the late result from being stored as the new page.
void PagePrefetcher::drop(Slot& slot) {
    if (slot.state == Slot::State::Composing)
        cancelComposing_ = true;
    slot.state = Slot::State::Empty;
    ++slot.ticket;
}

// Call with mutex_ held. Failed slots match too, so prepare() does not queue a failed page again
// while it stays wanted.
PagePrefetcher::Slot* PagePrefetcher::slotFor(const PageRequest& request) {
    for (Slot& slot : slots_)
        if (slot.state != Slot::State::Empty && slot.request == request)
            return &slot;
    return nullptr;
}

void PagePrefetcher::prepare(const std::vector<PageRequest>& pages) {
    const std::size_t count = std::min(pages.size(), kMostPages);
    const auto wantedAt = [&](const PageRequest& request) {
        // Gives the first place of a request listed twice, and `count` for one that is not wanted.
        return std::find(pages.begin(), pages.begin() + count, request) - pages.begin();
    };
    const std::lock_guard lock(mutex_);
    for (Slot& slot : slots_) {
        if (slot.state == Slot::State::Empty)
            continue;
        const std::size_t place = wantedAt(slot.request);
        if (place < count)
            slot.order = place;
        else
            drop(slot);
    }
    for (std::size_t place = 0; place < count; ++place) {
        if (slotFor(pages[place]) != nullptr)
            continue;
        // An empty slot is certain here: the slots still in use hold different wanted pages, none
        // of them this one, so they number fewer than `count`, which is at most the number of
        // slots.
        const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
            return slot.state == Slot::State::Empty;
        });
        free->state = Slot::State::Queued;
        free->request = pages[place];
        free->order = place;
        free->stamps.clear();
    }
    const bool queued = std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) {
        return slot.state == Slot::State::Queued;
    });
    // A running job finds the new slots by itself, as it looks for queued ones again after each
    // page. A second job would use composer_ at the same time.
    if (queued && !jobRunning_ && !stopping_) {
        jobRunning_ = true;
        work_.run([this] { composeQueued(); });
    }
}

void PagePrefetcher::clear() {
    const std::lock_guard lock(mutex_);
    for (Slot& slot : slots_)
        if (slot.state != Slot::State::Empty)
            drop(slot);
}

bool PagePrefetcher::idle() const {
    const std::lock_guard lock(mutex_);
    return !jobRunning_;
}

std::optional<int> PagePrefetcher::composingPosition() const {
    const std::lock_guard lock(mutex_);
    // A page given up while being composed is no longer reported, even if the composer has not
    // stopped yet, as drop() has already emptied its slot.
    for (const Slot& slot : slots_)
        if (slot.state == Slot::State::Composing)
            return slot.request.currentPage;
    return std::nullopt;
}

std::vector<int> PagePrefetcher::plannedPositions() const {
    const std::lock_guard lock(mutex_);
    std::vector<const Slot*> planned;
    // Ready and failed pages are listed as well as those still to be composed.
    for (const Slot& slot : slots_)
        if (slot.state != Slot::State::Empty)
            planned.push_back(&slot);
    std::sort(planned.begin(), planned.end(),
              [](const Slot* a, const Slot* b) { return a->order < b->order; });
    std::vector<int> positions;
    for (const Slot* slot : planned)
        positions.push_back(slot->request.currentPage);
    return positions;
}

PagePrefetcher::Counts PagePrefetcher::counts() const {
    const std::lock_guard lock(mutex_);
    return counts_;
}

std::optional<QImage> PagePrefetcher::take(const PageRequest& request) {
    std::unique_lock lock(mutex_);
    Slot* slot = slotFor(request);
    if (slot == nullptr)
        return std::nullopt;
    if (slot->state == Slot::State::Queued) {
        // Not begun: composing it now is quicker than waiting for the page ahead of it.
        drop(*slot);
        return std::nullopt;
    }
    const unsigned ticket = slot->ticket;
    // The ticket is compared as well as the state, because the slot may be dropped and refilled
    // for another page during the wait and be Composing again.
    changed_.wait(lock,
                  [&] { return slot->ticket != ticket || slot->state != Slot::State::Composing; });
    if (slot->ticket != ticket || slot->state != Slot::State::Ready)
        return std::nullopt;
    if (!unchangedSince(slot->stamps, request)) {
        drop(*slot);
        return std::nullopt;
    }
    // The slot stays Ready, so the same page can be taken again until it is dropped.
    ++counts_.handedOut;
    return slot->page;
}

void PagePrefetcher::composeQueued() {
    for (;;) {
        std::unique_lock lock(mutex_);
        Slot* next = nullptr;
        for (Slot& slot : slots_)
            if (slot.state == Slot::State::Queued && (next == nullptr || slot.order < next->order))
                next = &slot;
        // jobRunning_ is cleared under the same lock that found nothing queued, so a prepare()
        // coming later sees that it must start a new job and no queued page is left behind.
        if (next == nullptr || stopping_) {
            jobRunning_ = false;
            changed_.notify_all();
            return;
        }
        next->state = Slot::State::Composing;
        // Reset under the same lock that marks the slot Composing: a drop() from now on sets the
        // flag again, and a request to stop the previous page does not stop this one.
        cancelComposing_ = false;
        // Copied, because prepare() may put another request into the slot while the lock is
        // released.
        const PageRequest request = next->request;
        const unsigned ticket = next->ticket;
        composer_.takePage(std::move(next->page));
        lock.unlock();

        // Stamped before anything is read, so that a file changed meanwhile counts as changed.
        std::vector<FileStamp> stamps = stampPageInputs(request);
        bool composed = false;
        bool cancelled = false;
        try {
            composed = composer_.compose(request);
        } catch (const CompositionCancelled&) {
            cancelled = true;
        } catch (...) {
            // Reported when the user turns to this page and it is composed again.
        }
        // Taken after a failure too, so that the image goes back to the slot as a buffer.
        QImage page = composer_.takePage();

        lock.lock();
        counts_.cancelled += cancelled ? 1 : 0;
        // With an unchanged ticket nobody gave the page up; otherwise state, order and request
        // already belong to the slot's next use and must stay as they are.
        if (next->ticket == ticket) {
            next->state = composed ? Slot::State::Ready : Slot::State::Failed;
            next->stamps = std::move(stamps);
            next->page = std::move(page);
        } else if (next->page.isNull()) {
            next->page = std::move(page); // kept as the slot's buffer for its next page
        }
        changed_.notify_all();
    }
}

} // namespace mrl

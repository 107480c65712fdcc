// A newest-first queue of photos, served by a few workers on the program's background pool.
#include "editor/ThumbnailMaker.h"

#include <iterator>
#include <mutex>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace mrl {

ThumbnailMaker::ThumbnailMaker(QObject* parent)
    : QObject(parent), obtain_(&obtainThumbnailAt), maxWorkers_(QThread::idealThreadCount()) {}

ThumbnailMaker::~ThumbnailMaker() {
    dropPending();
    // A running job reports to this object: it must end before the object does. Its report,
    // posted meanwhile, goes with the object.
    work_.waitForDone();
}

void ThumbnailMaker::request(const QString& photoPath, const ThumbnailPlace& place) {
    const std::lock_guard lock(mutex_);
    const auto queued = queuedAt_.find(place.file);
    if (queued != queuedAt_.end()) {
        // Asked for again: its row is on screen again, so it goes before the older ones.
        auto job = queue_.extract(*queued);
        job.key() = nextOrder_++;
        *queued = job.key();
        queue_.insert(std::move(job));
        return;
    }
    if (pending_.contains(place.file))
        return; // being made right now
    pending_.insert(place.file);
    queuedAt_.insert(place.file, nextOrder_);
    queue_.emplace(nextOrder_++, Job{photoPath, place});
    startWorkerIfIdle();
}

void ThumbnailMaker::startWorkerIfIdle() {
    // Called with the mutex held, so a worker that is about to stop for lack of work either
    // sees the new job or has already counted itself out.
    if (workers_ >= maxWorkers_)
        return;
    ++workers_;
    work_.run([this] { work(); });
}

void ThumbnailMaker::dropPending() {
    const std::lock_guard lock(mutex_);
    for (const auto& [order, job] : queue_)
        pending_.remove(job.place.file);
    queue_.clear();
    queuedAt_.clear();
}

std::optional<ThumbnailMaker::Job> ThumbnailMaker::takeNewest() {
    const std::lock_guard lock(mutex_);
    if (queue_.empty()) {
        --workers_;
        return std::nullopt;
    }
    auto newest = queue_.extract(std::prev(queue_.end()));
    queuedAt_.remove(newest.mapped().place.file);
    return std::move(newest.mapped());
}

void ThumbnailMaker::work() {
    // Runs on a pool thread: it touches only its job and the queue, and hands the result to
    // the user-interface thread.
    while (std::optional<Job> job = takeNewest()) {
        const Thumbnail thumbnail = obtain_(job->photoPath, job->place);
        QMetaObject::invokeMethod(
            this, [this, done = *job, thumbnail] { deliver(done, thumbnail); },
            Qt::QueuedConnection);
    }
}

void ThumbnailMaker::deliver(const Job& job, const Thumbnail& thumbnail) {
    pending_.remove(job.place.file);
    emit made(job.photoPath, thumbnail);
}

bool ThumbnailMaker::waitUntilIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!pending_.isEmpty()) {
        if (deadline.hasExpired() || !work_.waitForDone(int(deadline.remainingTime())))
            return false;
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return true;
}

} // namespace mrl

// The program's one way of running work away from the window thread: every piece of
// background work runs as a task on one pool the program owns, its future carries its result,
// and the result comes back to the window thread through a QFutureWatcher (or a queued call).
// Work shares only data that is complete before it starts and does not change while it runs.
#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include "services/work/BackgroundTask.h"

namespace mrl {

// Runs `work(args...)` on the program's pool. The future carries its result or exception; a
// `work` that takes a QPromise<T>& first reports progress and results through it.
template <typename Work, typename... Args> auto runInBackground(Work&& work, Args&&... args) {
    auto call = [work = std::forward<Work>(work),
                 ... args = std::forward<Args>(args)]<typename Promise>(Promise& promise) mutable {
        if constexpr (std::is_invocable_v<std::decay_t<Work>&, Promise&, std::decay_t<Args>&...>) {
            work(promise, args...);
        } else {
            using T = std::invoke_result_t<std::decay_t<Work>&, std::decay_t<Args>&...>;
            if constexpr (std::is_void_v<T>)
                work(args...);
            else
                promise.addResult(work(args...));
        }
    };
    using T = typename detail::WorkResult<std::decay_t<Work>, std::decay_t<Args>...>::type;
    return (new BackgroundTask<T, decltype(call)>(std::move(call)))->launch();
}

// Hands `future`'s end to `receiver`'s thread (the window thread for a window): `done(future)`
// is called there once the work has finished, unless `receiver` is gone by then.
template <typename T, typename Done>
void whenFinished(QObject* receiver, const QFuture<T>& future, Done done) {
    auto* watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future());
                     });
    watcher->setFuture(future);
}

// What a work its starter waits for gave: its value, or the exception it threw. The exception
// travels inside the result, as the value does, rather than through the future's own
// exception store.
template <typename T> struct WorkOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};
template <> struct WorkOutcome<void> { std::exception_ptr error; };

// Background work whose result its starter waits for, typically because the work writes into
// the starter's buffers: dropping it waits for the work to end, so an early failure of the
// starter never leaves the work running into freed memory. Made by runJoined; the thread that
// made it waits for it.
template <typename T> class JoinedWork {
public:
    JoinedWork() = default;
    explicit JoinedWork(QFuture<WorkOutcome<T>> future)
        : future_(std::move(future)), valid_(true) {}
    JoinedWork(const JoinedWork&) = delete;
    JoinedWork& operator=(const JoinedWork&) = delete;
    JoinedWork(JoinedWork&& other) noexcept
        : future_(std::move(other.future_)), valid_(std::exchange(other.valid_, false)) {}
    JoinedWork& operator=(JoinedWork&& other) noexcept {
        if (this != &other) {
            wait();
            future_ = std::move(other.future_);
            valid_ = std::exchange(other.valid_, false);
        }
        return *this;
    }
    ~JoinedWork() { wait(); }

    bool valid() const { return valid_; }
    // The result, or the work's own exception. Work not yet begun runs on this thread.
    T get() {
        valid_ = false;
        WorkOutcome<T> outcome = future_.result();
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*outcome.value);
    }

private:
    void wait() noexcept {
        // The work never throws: its exception is its outcome. Reading the outcome (rather than
        // only waiting) takes the future's lock after the work stored it, which orders every
        // write the work made before the starter's memory goes.
        if (valid_)
            (void)future_.result();
        valid_ = false;
    }

    QFuture<WorkOutcome<T>> future_;
    bool valid_ = false;
};

// Runs `work()` on the program's pool for a starter that waits for it (see JoinedWork).
template <typename Work> auto runJoined(Work work) {
    using T = std::invoke_result_t<Work&>;
    return JoinedWork<T>(runInBackground([work = std::move(work)]() mutable {
        WorkOutcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
}

// One owner's share of the program's pool: counts the owner's work so that the owner can wait
// for it (before it goes away, or in a test) without waiting for anyone else's. Any thread.
class WorkGroup {
public:
    WorkGroup() = default;
    // Waits for the group's work: work must never outlive what it reports to.
    ~WorkGroup() { waitForDone(); }
    WorkGroup(const WorkGroup&) = delete;
    WorkGroup& operator=(const WorkGroup&) = delete;

    // Runs `work()` on the program's pool, counted in this group until its task is gone: run,
    // or dropped without running when its future was cancelled before it began.
    template <typename Work> auto run(Work work) {
        begin();
        return runInBackground(
            [counted = Counted(this), work = std::move(work)]() mutable { return work(); });
    }
    // True when the group's work ended; false when `timeoutMs` (-1: no limit) passed first.
    bool waitForDone(int timeoutMs = -1);
    int running() const;

private:
    struct EndCount {
        void operator()(WorkGroup* group) const { group->end(); }
    };
    using Counted = std::unique_ptr<WorkGroup, EndCount>;
    void begin();
    void end();

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
};

} // namespace mrl

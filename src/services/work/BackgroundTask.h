// One piece of background work on the program's pool, and the pool itself: the task runs the
// work and keeps the state its future reads. Used through runInBackground (BackgroundWork.h).
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

namespace mrl {

// The pool all background work runs on, made at first use.
// Work may wait for other work (a page waits for its second photo), so it holds more threads
// than there are cores: a waiting thread takes no core.
QThreadPool& backgroundPool();

namespace detail {
// The first parameter of a function or a lambda.
template <typename F> struct FirstParameter : FirstParameter<decltype(&F::operator())> {};
template <typename R, typename A, typename... Rest> struct FirstParameter<R (*)(A, Rest...)> {
    using type = A;
};
template <typename R, typename A, typename... Rest> struct FirstParameter<R(A, Rest...)> {
    using type = A;
};
template <typename C, typename R, typename A, typename... Rest>
struct FirstParameter<R (C::*)(A, Rest...)> {
    using type = A;
};
template <typename C, typename R, typename A, typename... Rest>
struct FirstParameter<R (C::*)(A, Rest...) const> {
    using type = A;
};
template <typename P> struct PromisedType;
template <typename T> struct PromisedType<QPromise<T>&> { using type = T; };

// The type of a work's result: T for work that takes a QPromise<T>& first, else what it returns.
template <typename Work, typename... Args> struct WorkResult {
    using type = std::invoke_result_t<Work&, Args&...>;
};
template <typename Work, typename... Args>
requires(!std::is_invocable_v<Work&, Args&...>) struct WorkResult<Work, Args...> {
    using type = typename PromisedType<typename FirstParameter<Work>::type>::type;
};
} // namespace detail

// The pool's queue orders what a starter wrote before it started a work with what the work
// reads; the queue lives in Qt's library, where the thread checker cannot see it, so under
// the checker the order is told to it here, on the task's own address. Nothing happens in any
// other build.
void handingOverWork(const void* task);
void takingOverWork(const void* task);

// One piece of background work and the state its future reads. Its run() is the first code of
// ours the pool thread runs for it, so the hand-over is taken there before anything the starter
// wrote (the task, what the work captured) is read. As with QtConcurrent::run: a work cancelled
// before it began never runs; an error ends up in the future (a QException as it is, any other
// wrapped in QUnhandledException); and a thread that waits for a work not yet begun takes it
// off the pool's queue and runs it itself, so work waiting for work never stalls a full pool.
template <typename T, typename Body> class BackgroundTask final : public QRunnable {
public:
    explicit BackgroundTask(Body body) : body_(std::move(body)) { setAutoDelete(true); }

    // Starts the task on the program's pool; the pool owns it from then on.
    QFuture<T> launch() {
        state_.setThreadPool(&backgroundPool());
        state_.setRunnable(this);
        state_.reportStarted();
        QFuture<T> future = state_.future();
        handingOverWork(this);
        backgroundPool().start(this);
        return future;
    }

    void run() override {
        takingOverWork(this);
        QPromise<T> promise(state_);
        if (!promise.isCanceled()) {
            try {
                body_(promise);
            } catch (const QException& error) {
                promise.setException(error);
            } catch (...) {
                promise.setException(QUnhandledException(std::current_exception()));
            }
        }
        promise.finish();
    }

private:
    Body body_;
    QFutureInterface<T> state_;
};

} // namespace mrl

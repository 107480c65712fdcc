#include "services/work/BackgroundWork.h"

#include <algorithm>
#include <chrono>

#include <QThread>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define MRL_TELL_THREAD_CHECKER 1
#endif

namespace mrl {

QThreadPool& backgroundPool() {
    // Never destroyed: a read stuck on a failing disc must not hold up the program's exit.
    // Every owner of work waits for its own before it goes away.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(4, 2 * QThread::idealThreadCount()));
        made->setObjectName(QStringLiteral("mrl background work"));
        return made;
    }();
    return *pool;
}

#ifdef MRL_TELL_THREAD_CHECKER
// The pool's queue lock orders a task's start with its take; the task stands for it.
void handingOverWork(const void* task) {
    __tsan_release(const_cast<void*>(task));
}
void takingOverWork(const void* task) {
    __tsan_acquire(const_cast<void*>(task));
}
#else
void handingOverWork(const void*) {}
void takingOverWork(const void*) {}
#endif

void WorkGroup::begin() {
    const std::lock_guard lock(mutex_);
    ++running_;
}

void WorkGroup::end() {
    const std::lock_guard lock(mutex_);
    --running_;
    ended_.notify_all();
}

int WorkGroup::running() const {
    const std::lock_guard lock(mutex_);
    return running_;
}

bool WorkGroup::waitForDone(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto idle = [this] { return running_ == 0; };
    if (timeoutMs < 0) {
        ended_.wait(lock, idle);
        return true;
    }
    return ended_.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}

} // namespace mrl

// The program's one way of running background work: errors come back as the work threw them,
// work that writes into its starter's memory is waited for, an owner waits for its own work
// only, results reach the receiver's thread, and work that waits for other work never stalls
// the pool. Also the data that work shares: a settings snapshot read on several threads at once
// (the ThreadSanitizer build reports any write a lookup makes).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/AppError.h"
#include "services/ini/SettingsSnapshot.h"
#include "services/work/BackgroundWork.h"
#include "support/BoundedChild.h"
#include "support/ErrorOf.h"

namespace {

using mrl::JoinedWork;
using mrl::WorkGroup;

// A latch the test opens; work waits on it.
class Gate {
public:
    void open() { open_ = true; }
    void waitOpen() const {
        while (!open_)
            QThread::msleep(1);
    }

private:
    std::atomic<bool> open_{false};
};

// Processes events until `done` holds or `timeoutMs` pass.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(BackgroundWork, JoinedWorkRaisesTheWorksOwnErrorAndIsWaitedForWhenDropped) {
    JoinedWork<int> failing = mrl::runJoined(
        []() -> int { throw mrl::AppError(QStringLiteral("Файл «фото.jpg» повреждён.")); });
    EXPECT_EQ(mrl::test::errorOf([&] { failing.get(); }), "Файл «фото.jpg» повреждён.");
    EXPECT_FALSE(failing.valid());

    EXPECT_EQ(mrl::runJoined([] { return 42; }).get(), 42);

    // Dropped unread while it still writes: the drop waits, so the memory outlives the work.
    Gate gate;
    auto written = std::make_unique<std::vector<int>>(1000, 0);
    {
        JoinedWork<void> filling = mrl::runJoined([&] {
            gate.waitOpen();
            for (int& value : *written)
                value = 7;
            throw mrl::AppError(QStringLiteral("never read"));
        });
        gate.open();
    }
    EXPECT_EQ(written->back(), 7);
}

TEST(BackgroundWork, GroupWaitsForItsOwnWorkOnly) {
    Gate own;
    Gate other;
    WorkGroup group;
    WorkGroup otherGroup;
    std::atomic<bool> ownEnded{false};
    (void)group.run([&] {
        own.waitOpen();
        ownEnded = true;
    });
    (void)otherGroup.run([&] { other.waitOpen(); });

    EXPECT_EQ(group.running(), 1);
    EXPECT_FALSE(group.waitForDone(20)) << "the work is held";
    own.open();
    EXPECT_TRUE(group.waitForDone(2000)) << "another group's held work does not count";
    EXPECT_TRUE(ownEnded);
    EXPECT_EQ(otherGroup.running(), 1);
    other.open();
}

// A group's work whose future is cancelled before it began never runs, and the group's wait
// still ends: the owner goes away without waiting for ever.
TEST(BackgroundWork, GroupWorkCancelledBeforeItBeganNeitherRunsNorHoldsTheGroup) {
    Gate poolBusy;
    std::vector<QFuture<void>> holders;
    for (int i = 0; i < mrl::backgroundPool().maxThreadCount(); ++i)
        holders.push_back(mrl::runInBackground([&] { poolBusy.waitOpen(); }));
    WorkGroup group;
    std::atomic<bool> ran{false};
    QFuture<void> dropped = group.run([&] { ran = true; });
    dropped.cancel();
    poolBusy.open();
    EXPECT_TRUE(group.waitForDone(5000));
    EXPECT_FALSE(ran);
    for (QFuture<void>& holder : holders)
        holder.waitForFinished();
}

TEST(BackgroundWork, ResultReachesTheReceiversThreadUnlessTheReceiverIsGone) {
    QObject receiver;
    std::optional<int> delivered;
    QThread* deliveredOn = nullptr;
    mrl::whenFinished(&receiver, mrl::runInBackground([] { return 5; }),
                      [&](const QFuture<int>& future) {
                          delivered = future.result();
                          deliveredOn = QThread::currentThread();
                      });
    ASSERT_TRUE(processEventsUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, 5);
    EXPECT_EQ(deliveredOn, receiver.thread());

    Gate gate;
    bool calledAfterDeletion = false;
    auto gone = std::make_unique<QObject>();
    QFuture<void> work = mrl::runInBackground([&] { gate.waitOpen(); });
    mrl::whenFinished(gone.get(), work, [&](const QFuture<void>&) { calledAfterDeletion = true; });
    gone.reset();
    gate.open();
    work.waitForFinished();
    processEventsUntil([] { return false; }, 200); // a delivery would be posted by now
    EXPECT_FALSE(calledAfterDeletion);
}

TEST(BackgroundWork, WorkWaitingForWorkNeverStallsAFullPool) {
    // Every pool thread starts a task that waits for a child task; the children cannot get a
    // thread of their own, so each waiting task must run its child itself.
    const int threads = mrl::backgroundPool().maxThreadCount();
    Gate allStarted;
    std::atomic<int> started{0};
    std::vector<JoinedWork<int>> parents;
    for (int i = 0; i < threads; ++i)
        parents.push_back(mrl::runJoined([&, i] {
            ++started;
            allStarted.waitOpen();
            return mrl::runJoined([i] { return i * 2; }).get() + 1;
        }));
    while (started < threads)
        QThread::msleep(1);
    allStarted.open();
    for (int i = 0; i < threads; ++i)
        EXPECT_EQ(parents[std::size_t(i)].get(), i * 2 + 1);
}

TEST(BackgroundWork, SettingsSnapshotReadOnSeveralThreadsAtOnce) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mrl.ini"));
    QByteArray text;
    constexpr int kSections = 300;
    for (int section = 0; section < kSections; ++section)
        text += "[" + QByteArray::number(section) + "]\r\nText=caption " +
                QByteArray::number(section) + "\r\nTop=" + QByteArray::number(section) + "\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const auto snapshot = std::make_shared<const mrl::SettingsSnapshot>(path);
    // Each reader starts at a different section, so lookups that still indexed the file
    // would run into each other.
    const auto readAll = [snapshot](int first) {
        int matching = 0;
        for (int step = 0; step < kSections; ++step) {
            const int section = (first + step) % kSections;
            QString caption;
            int top = -1;
            const QString name = QString::number(section);
            if (snapshot->readText(name, QStringLiteral("Text"), caption) &&
                caption == QStringLiteral("caption %1").arg(section) &&
                snapshot->readInt(name, QStringLiteral("Top"), top) && top == section &&
                !snapshot->isMissing(name, QStringLiteral("Top")))
                ++matching;
        }
        return matching;
    };
    std::vector<JoinedWork<int>> readers;
    for (int reader = 0; reader < 4; ++reader)
        readers.push_back(mrl::runJoined([readAll, reader] { return readAll(reader * 75); }));
    for (JoinedWork<int>& reader : readers)
        EXPECT_EQ(reader.get(), kSections);
}

#if defined(__SANITIZE_THREAD__)
// Under the thread checker: a clean run means something only if the checker sees into work on
// the program's pool, through the hand-over and the suppressions the run uses. Here the work
// and its starter write the same value with nothing ordering them (a relaxed flag orders
// nothing), so the checker must report it.
const mrl::test::ChildWork racingWork("racing background work", [](const QStringList&) {
    auto shared = std::make_unique<int>(0);
    std::atomic<bool> written{false};
    QFuture<void> work = mrl::runInBackground([&] {
        *shared = 1;
        written.store(true, std::memory_order_relaxed);
    });
    while (!written.load(std::memory_order_relaxed))
        QThread::yieldCurrentThread();
    *shared = 2;
    work.waitForFinished();
    return std::string("ran");
});

TEST(ThreadChecker, SeesARaceInsideBackgroundWork) {
    QTemporaryDir reports;
    ASSERT_TRUE(reports.isValid());
    const QByteArray options = qgetenv("TSAN_OPTIONS");
    qputenv("TSAN_OPTIONS", options + " log_path=" + reports.filePath("race").toLocal8Bit());
    const mrl::test::ChildOutcome outcome = mrl::test::runBoundedChild(racingWork, {}, {0, 120});
    qputenv("TSAN_OPTIONS", options);
    ASSERT_EQ(outcome.text, "ran");

    QString report;
    for (const QString& name : QDir(reports.path()).entryList({QStringLiteral("race.*")})) {
        QFile file(reports.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            report += QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(report.contains(QStringLiteral("WARNING: ThreadSanitizer: data race")) &&
                report.contains(QStringLiteral("test_background_work.cpp")))
        << "the checker missed the race; it wrote:\n"
        << report.toStdString();
}
#endif

} // namespace

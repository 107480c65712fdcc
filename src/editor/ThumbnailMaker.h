// Makes missing thumbnails away from the user-interface thread, so that painting a list of
// camera photos never waits for a photo to be decoded. Used from the window thread; its
// workers run on the program's background pool and report through queued calls.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include "services/picture/Thumbnail.h"
#include "services/work/BackgroundWork.h"

namespace mrl {

class ThumbnailMaker : public QObject {
    Q_OBJECT

public:
    using Obtain = std::function<Thumbnail(const QString& photoPath, const ThumbnailPlace& place)>;

    // At most QThread::idealThreadCount() thumbnails are made at once.
    explicit ThumbnailMaker(QObject* parent = nullptr);
    // Drops what has not started and waits for what has.
    ~ThumbnailMaker() override;

    // Asks for the thumbnail of `photoPath` (whose thumbnail file is `place`) to be made and
    // stored; `made` reports it. The newest request is served first, since it comes from rows
    // the user looks at now. A thumbnail file already asked for is not queued twice: it only
    // moves to the front, and the photo asked for first makes it (a.jpg and a.bmp of one
    // folder share a file).
    void request(const QString& photoPath, const ThumbnailPlace& place);
    void request(const QString& photoPath) { request(photoPath, thumbnailPlace(photoPath)); }
    bool isPending(const QString& photoPath) const {
        return pending_.contains(thumbnailPlace(photoPath).file);
    }
    // Forgets the requests that have not started; running ones finish and are reported.
    void dropPending();
    // Waits until every request is made and reported (or `timeoutMs` passes); false on time out.
    bool waitUntilIdle(int timeoutMs = 30000);

    void setMaxThreads(int threads) { maxWorkers_ = threads; }
    // Replaces obtainThumbnailAt, for tests that watch the order or block the work. Set it
    // before the first request.
    void setObtainForTesting(Obtain obtain) { obtain_ = std::move(obtain); }

signals:
    // On the user-interface thread, once per request that was not dropped.
    void made(const QString& photoPath, const mrl::Thumbnail& thumbnail);

private:
    struct Job {
        QString photoPath;
        ThumbnailPlace place;
    };

    void startWorkerIfIdle();
    std::optional<Job> takeNewest();
    void work();
    void deliver(const Job& job, const Thumbnail& thumbnail);

    Obtain obtain_;
    // User-interface thread only: thumbnail files asked for and not reported yet, queued or
    // running.
    QSet<QString> pending_;

    // Shared with the workers.
    std::mutex mutex_;
    std::map<quint64, Job> queue_;     // by the order of the requests: the newest is the last
    QHash<QString, quint64> queuedAt_; // thumbnail file -> its place in the queue
    quint64 nextOrder_ = 0;
    int workers_ = 0;
    int maxWorkers_;
    WorkGroup work_; // last: the workers end before the rest of the maker goes
};

} // namespace mrl

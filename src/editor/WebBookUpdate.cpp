/*
 * Carries each writing of the web book from start() to a pool thread and back to finished(), with
 * a future watcher bringing progress and the end of the work to the window thread. A start during
 * a writing leaves its arguments in pending_ and raises the stop flag; finished() then starts
 * again from them instead of reporting. With nothing pending, finished() hides the bar, reports
 * and carries out a delayed close. The stop flag is shared with the writing; busy_ and
 * closeWhenDone_ stay on the window thread.
 */
#include "editor/WebBookUpdate.h"

#include <exception>

#include <QBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPromise>
#include <QWidget>

#include "platform/AppError.h"
#include "services/work/BackgroundWork.h"
#include "ui/Messages.h"

namespace mrl {
namespace {

void writeBook(QPromise<WebBookUpdate::Outcome>& promise, const QString& appDir,
               const QString& settingsFile, const std::shared_ptr<std::atomic_bool>& stop) {
    WebBookUpdate::Outcome outcome;
    WebBookProgress progress;
    // The range goes first because setting it puts the value back to 0: page 3 of 10 sets 0..10,
    // then 3.
    progress.pageDone = [&promise](int done, int total) {
        promise.setProgressRange(0, total);
        promise.setProgressValue(done);
    };
    progress.cancelled = [&promise, stop] { return stop->load() || promise.isCanceled(); };
    try {
        outcome.result = writeWebBook(appDir, settingsFile, QLocale::system(), progress);
    } catch (const AppError& error) {
        outcome.error = error.text();
    } catch (const std::exception& error) {
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    // Reached after a caught failure too, so the error travels to finished() as a result.
    promise.addResult(outcome);
}

} // namespace

WebBookUpdate::WebBookUpdate(QWidget* editor, QBoxLayout* statusRow)
    : QObject(editor), editor_(editor), bar_(new QProgressBar(editor)),
      stop_(std::make_shared<std::atomic_bool>(false)) {
    bar_->setObjectName(QStringLiteral("pbrWebBook"));
    bar_->setFixedWidth(220);
    bar_->setTextVisible(true);
    bar_->setFormat(QStringLiteral("Веб-альбом: %v из %m"));
    bar_->setToolTip(QStringLiteral("Страницы альбома для браузера (index.html)"));
    bar_->hide();
    statusRow->addWidget(bar_);
    connect(&watcher_, &QFutureWatcherBase::progressRangeChanged, bar_, &QProgressBar::setRange);
    connect(&watcher_, &QFutureWatcherBase::progressValueChanged, bar_, &QProgressBar::setValue);
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { finished(); });
}

WebBookUpdate::~WebBookUpdate() {
    // Raised before the wait, which could otherwise last for the rest of the book.
    stop_->store(true);
    watcher_.waitForFinished(); // busy_ keeps it to one writing at a time
}

bool WebBookUpdate::running() const {
    return busy_;
}

void WebBookUpdate::start(const QString& appDir, const QString& settingsFile) {
    if (!webBookCanBeWritten(appDir))
        return; // a read-only album or one without its skin: nothing to write, nothing to say
    // A later save overwrites one already waiting: three saves during one writing lead to one new
    // writing, with the third's arguments.
    if (busy_) {
        pending_ = {appDir, settingsFile};
        stop_->store(true);
        return;
    }
    pending_.reset();
    busy_ = true;
    // A new flag for each writing, since the old one may already be raised.
    stop_ = std::make_shared<std::atomic_bool>(false);
    bar_->setRange(0, 0); // busy until the first page tells the count
    bar_->show();
    watcher_.setFuture(runInBackground(writeBook, appDir, settingsFile, stop_));
}

bool WebBookUpdate::holdClose() {
    if (!running())
        return false;
    // With pending_ dropped, finished() goes on to the close instead of writing again.
    if (closeWhenDone_) {
        pending_.reset();
        stop_->store(true);
    }
    closeWhenDone_ = true;
    return true;
}

void WebBookUpdate::finished() {
    const Outcome outcome =
        watcher_.future().resultCount() > 0 ? watcher_.result() : Outcome{{}, QString()};
    // Cleared before start(), which would otherwise only store the request again.
    busy_ = false;
    if (pending_) {
        // A copy, because start() resets pending_ while its arguments are still in use.
        const auto [appDir, settingsFile] = *pending_;
        start(appDir, settingsFile);
        return;
    }
    bar_->hide();
    if (!outcome.result.cancelled)
        last_ = outcome;
    report(outcome);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        editor_->close();
    }
}

void WebBookUpdate::report(const Outcome& outcome) {
    if (!outcome.error.isEmpty())
        ui::showPlainMessage(editor_, QStringLiteral("Веб-альбом (index.html) не обновлён, "
                                                     "прежний остался без изменений.\n%1")
                                          .arg(outcome.error));
    else if (!outcome.result.failedPages.isEmpty())
        ui::showPlainMessage(editor_, QStringLiteral("Веб-альбом обновлён, но не все страницы "
                                                     "удалось составить:\n%1")
                                          .arg(outcome.result.failedPages.join(QLatin1Char('\n'))));
}

} // namespace mrl

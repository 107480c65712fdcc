// The editor's part in the album's web book: after each save the book is brought up to date in
// the background, with a progress bar in the editor's status bar; a failure is shown in a
// message naming the file; the editor's close waits for the book. Window thread only; the
// writing runs on the program's background pool, one at a time.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "services/webbook/WebBookWriter.h"

class QBoxLayout;
class QProgressBar;
class QWidget;

namespace mrl {

class WebBookUpdate : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        WebBookResult result;
        QString error; // the writing failed: why (the previous book stayed)
    };

    // The progress bar goes into `statusRow`; messages and the delayed close go to `editor`.
    WebBookUpdate(QWidget* editor, QBoxLayout* statusRow);
    // Stops a writing under way at its next page and waits for it: the previous book stays.
    ~WebBookUpdate() override;

    // Writes the book of the album in `appDir` in the background. A writing under way is
    // stopped at its next page and begun again for the album as it now is.
    void start(const QString& appDir, const QString& settingsFile);
    bool running() const;
    // For the editor's close: true when the close must wait. The first close waits until the
    // book is complete and then closes the editor; a second one stops the writing at its next
    // page (the previous book stays) and closes then.
    bool holdClose();
    QProgressBar* progressBar() const { return bar_; }
    // The outcome of the last writing that ran to its end.
    const std::optional<Outcome>& lastOutcome() const { return last_; }

private:
    void finished();
    void report(const Outcome& outcome);

    QWidget* editor_;
    QProgressBar* bar_;
    QFutureWatcher<Outcome> watcher_;
    std::shared_ptr<std::atomic_bool> stop_;
    std::optional<std::pair<QString, QString>> pending_; // a save made while writing
    std::optional<Outcome> last_;
    bool closeWhenDone_ = false;
    bool busy_ = false; // from start until the finished writing is reported
};

} // namespace mrl

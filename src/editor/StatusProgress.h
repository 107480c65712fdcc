// The status bar's part for long work: what is being done, a progress bar and a cancel
// button. Hidden while nothing runs.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace mrl {

class StatusProgress : public QWidget {
    Q_OBJECT

public:
    explicit StatusProgress(QWidget* parent = nullptr);

    // Shows the part with `what` and an empty bar of `total` steps.
    void start(const QString& what, int total);
    void setDone(int done, const QString& detail = QString());
    void finish();
    // The cancel button was pressed (once per start).
    bool cancelRequested() const { return cancelRequested_; }

    QLabel* lblWhat = nullptr;
    QProgressBar* pgbDone = nullptr;
    QToolButton* btnCancel = nullptr;

signals:
    void cancelled();

private:
    QString what_;
    bool cancelRequested_ = false;
};

} // namespace mrl

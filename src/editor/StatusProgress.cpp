// The status bar's progress part.
#include "editor/StatusProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace mrl {

StatusProgress::StatusProgress(QWidget* parent) : QWidget(parent) {
    lblWhat = new QLabel(this);
    pgbDone = new QProgressBar(this);
    pgbDone->setFixedWidth(80);
    pgbDone->setTextVisible(false);
    btnCancel = new QToolButton(this);
    btnCancel->setText(QStringLiteral("Отмена"));
    btnCancel->setToolTip(QStringLiteral("Прервать"));
    btnCancel->setStatusTip(QStringLiteral("Прервать"));
    btnCancel->setAutoRaise(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(lblWhat, 1);
    row->addWidget(pgbDone);
    row->addWidget(btnCancel);
    // Cancelling stops nothing by itself: it sets the flag and emits the signal, and the running
    // work has to react. The flag also limits the signal to one per start.
    connect(btnCancel, &QToolButton::clicked, this, [this] {
        if (cancelRequested_)
            return;
        cancelRequested_ = true;
        btnCancel->setEnabled(false);
        lblWhat->setText(what_ + QStringLiteral(": прерывается..."));
        emit cancelled();
    });
    hide();
}

void StatusProgress::start(const QString& what, int total) {
    what_ = what;
    cancelRequested_ = false;
    btnCancel->setEnabled(true);
    lblWhat->setText(what);
    // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 becomes 1.
    pgbDone->setRange(0, qMax(total, 1));
    pgbDone->setValue(0);
    show();
}

// After a cancel the bar still advances, but the text keeps saying that the work is being
// interrupted.
void StatusProgress::setDone(int done, const QString& detail) {
    pgbDone->setValue(done);
    if (!cancelRequested_)
        lblWhat->setText(detail.isEmpty() ? what_ : what_ + QStringLiteral(": ") + detail);
}

// cancelRequested_ keeps its value until the next start, so it can still be read afterwards.
void StatusProgress::finish() {
    hide();
}

} // namespace mrl

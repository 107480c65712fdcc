/*
 * A repeating 10 ms timer keeps firing inside the event loop of a blocking message box, so the box
 * can be recorded and answered while the code that opened it still waits.
 */
#include "widget/ModalCatcher.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDesktopServices>

namespace mrl::test {

ModalCatcher::ModalCatcher(QMessageBox::StandardButton answer) : answer_(answer) {
    connect(&poll_, &QTimer::timeout, this, &ModalCatcher::answerVisibleBox);
    poll_.start(10);
    // The URL handler API names its slot by string; there is no pointer form.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
}

ModalCatcher::~ModalCatcher() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void ModalCatcher::answerVisibleBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    // Recorded before the click, because the click ends the box and lets its caller go on.
    texts.append(box->text());
    titles.append(box->windowTitle());
    QAbstractButton* button = answer_ == QMessageBox::NoButton
                                  ? static_cast<QAbstractButton*>(box->defaultButton())
                                  : box->button(answer_);
    // Covers a box that lacks the wanted button or has no default one.
    if (button == nullptr)
        button = box->buttons().value(0);
    button->click();
}

} // namespace mrl::test

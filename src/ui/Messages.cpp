/*
 * Builds message boxes whose standard buttons carry fixed texts instead of translated ones. Both
 * kinds of box go through keepButtonTexts once their buttons exist and before they are shown.
 */
#include "ui/Messages.h"

#include <utility>

#include <QAbstractButton>
#include <QMessageBox>

namespace mrl::ui {

void showPlainMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
    keepButtonTexts(box);
    box.exec();
}

void keepButtonTexts(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Yes, "&Yes"},
        {QMessageBox::No, "&No"},
        {QMessageBox::Cancel, "Cancel"},
    };
    // button() returns null for a standard button the box lacks, so an OK-only box gets just one
    // text set.
    for (const auto& [which, text] : texts)
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromLatin1(text));
}

ConfirmationBox::ConfirmationBox(QWidget* parent, const QString& text, StandardButtons buttons)
    : QMessageBox(QMessageBox::Question, QStringLiteral("Confirm"), text, buttons, parent) {
    keepButtonTexts(*this);
}

} // namespace mrl::ui

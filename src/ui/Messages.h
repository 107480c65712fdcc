// The program's message boxes: plain ones with the application title and an OK button, and
// the confirmation boxes titled "Confirm".
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace mrl::ui {

inline const QString kApplicationTitle = QStringLiteral("Фотоальбом");

// Shows `text` modally and returns when the user closes the box.
void showPlainMessage(QWidget* parent, const QString& text);

// Gives the box's standard buttons their own fixed texts ("OK", "&Yes", "&No", "Cancel"),
// which Qt's translations would otherwise turn Russian along with the system dialogs.
void keepButtonTexts(QMessageBox& box);

// A confirmation box: question icon, the title "Confirm", `buttons` with their fixed texts.
class ConfirmationBox : public QMessageBox {
public:
    ConfirmationBox(QWidget* parent, const QString& text, StandardButtons buttons);
};

} // namespace mrl::ui

#include "ui/Messages.h"

#include <QMessageBox>

namespace mrl::ui {

void showPlainMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace mrl::ui

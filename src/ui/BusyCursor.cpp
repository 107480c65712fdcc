/*
 * Pushes a wait cursor onto Qt's override stack and pops it on destruction, so guards can nest.
 */
#include "ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace mrl::ui {

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace mrl::ui

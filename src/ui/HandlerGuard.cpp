/*
 * Runs a handler, turns the exception it catches into a text, and shows that text after the
 * handler's stack has unwound.
 */
#include "ui/HandlerGuard.h"

#include <exception>

#include <QApplication>

#include "platform/AppError.h"
#include "ui/Messages.h"

namespace mrl::ui {
namespace {
void restoreDefaultCursor() {
    // Override cursors stack and each restore pops one, so two nested ones take two passes.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}
} // namespace

void runHandler(QWidget* window, const std::function<void()>& handler) {
    QString errorText;
    try {
        handler();
        return;
    } catch (const AppError& error) {
        errorText = error.text();
    } catch (const std::bad_alloc&) {
        errorText = QStringLiteral("Недостаточно памяти для выполнения операции.");
    } catch (const std::exception& error) {
        errorText = QString::fromLocal8Bit(error.what());
    }
    // Comes before the message box, which is modal and would otherwise open under a wait cursor.
    restoreDefaultCursor();
    showPlainMessage(window, errorText);
}

} // namespace mrl::ui

/*
 * Turns a query's answer into the close event's accepted flag; the answer preset from whenFails
 * stands when runHandler catches an exception.
 */
#include "ui/CloseQuery.h"

#include <QCloseEvent>

#include "ui/HandlerGuard.h"

namespace mrl::ui {

void acceptCloseIf(QCloseEvent* event, QWidget* window, const std::function<bool()>& query,
                   WhenQueryFails whenFails) {
    bool mayClose = whenFails == WhenQueryFails::Close;
    runHandler(window, [&query, &mayClose] { mayClose = query(); });
    event->setAccepted(mayClose);
}

} // namespace mrl::ui

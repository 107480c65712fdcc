// Every event handler runs inside `runHandler`: an error it throws ends the handler, the
// cursor returns to normal and the user sees the error text. Nothing else catches, and no
// exception unwinds through Qt's event dispatch.
#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace mrl::ui {

void runHandler(QWidget* window, const std::function<void()>& handler);

// Wraps a handler for connecting to a signal: connect(b, &X::clicked, guarded(this, [..]{}))
template <typename Handler> auto guarded(QWidget* window, Handler handler) {
    return [window, handler = std::move(handler)](auto&&...) { runHandler(window, handler); };
}

} // namespace mrl::ui

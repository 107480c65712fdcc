// A window's close event answered by the window's close query.
#pragma once

#include <functional>

class QCloseEvent;
class QWidget;

namespace mrl::ui {

// What a close does when its query fails; the error has been shown by then.
enum class WhenQueryFails { KeepOpen, Close };

// Runs `query` as an event handler of `window` and lets the close go on when it returns true.
void acceptCloseIf(QCloseEvent* event, QWidget* window, const std::function<bool()>& query,
                   WhenQueryFails whenFails);

} // namespace mrl::ui

// The application-wide busy cursor for the lifetime of the guard, restored on every path.
#pragma once

namespace mrl::ui {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace mrl::ui

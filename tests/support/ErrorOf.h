// The text of the error an action throws, for tests that compare messages.
#pragma once

#include <functional>
#include <string>

namespace mrl::test {

// The AppError's text, or "no error" when the action returns normally.
std::string errorOf(const std::function<void()>& action);

} // namespace mrl::test

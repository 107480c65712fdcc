/*
 * Turns a thrown AppError into its text; any other exception passes through to the caller.
 */
#include "support/ErrorOf.h"

#include "platform/AppError.h"

namespace mrl::test {

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const mrl::AppError& error) {
        return error.text().toStdString();
    }
    return "no error";
}

} // namespace mrl::test

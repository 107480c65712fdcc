/*
 * Turns a step into a starting index and a direction, then scans the list from there for the first
 * photo that is not a placeholder.
 */
#include "services/view/PhotoSteps.h"

#include "services/view/EnlargedPhoto.h"

namespace mrl {
namespace {

// The first photo that is not a placeholder from `start` on, moving by `direction`.
std::optional<int> firstShowable(const QStringList& photos, int start, int direction) {
    // A start outside the list ends the scan at once, which covers an empty list and a step past
    // either end.
    for (int at = start; at >= 0 && at < photos.size(); at += direction)
        if (!isPlaceholderPhoto(photos[at]))
            return at;
    return std::nullopt;
}

} // namespace

std::optional<int> photoAfterStep(const QStringList& photos, int from, PhotoStep step) {
    const int count = static_cast<int>(photos.size());
    std::optional<int> target;
    switch (step) {
    case PhotoStep::Next:
        target = firstShowable(photos, from + 1, +1);
        break;
    case PhotoStep::Previous:
        // A position past the end is brought back first: from = 10 with 4 photos starts at index
        // 3.
        target = from > 0 ? firstShowable(photos, std::min(from, count) - 1, -1) : std::nullopt;
        break;
    case PhotoStep::First:
        target = firstShowable(photos, 0, +1);
        break;
    case PhotoStep::Last:
        target = firstShowable(photos, count - 1, -1);
        break;
    }
    // First and Last can land on the current photo, which counts as no move.
    if (target == from)
        return std::nullopt;
    return target;
}

} // namespace mrl

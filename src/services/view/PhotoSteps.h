// Moving through the album's photos in the full-screen view: next, previous, first and last
// in album order, past the placeholders that stand for blank places.
#pragma once

#include <optional>

#include <QStringList>

namespace mrl {

enum class PhotoStep { Next, Previous, First, Last };

// The position in `photos` that `step` goes to from `from`, skipping placeholder photos; none
// when there is no such photo or it is the one at `from` (at the ends nothing happens).
std::optional<int> photoAfterStep(const QStringList& photos, int from, PhotoStep step);

} // namespace mrl

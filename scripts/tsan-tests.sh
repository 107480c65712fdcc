#!/usr/bin/env bash
# The unit and widget tests under ThreadSanitizer, in build-tsan (the test binaries only).
# A race reported fails its test; tests/tsan.supp names the few reports inside Qt's own
# libraries, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

tsan_start=$SECONDS
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DMRL_SANITIZE=thread -DMRL_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target mrl_unit_tests mrl_widget_tests
# Qt's libraries are not instrumented: the allocator and copying calls they make themselves are
# left out (ignore_noninstrumented_modules); history_size keeps the second stack of a report.
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp ignore_noninstrumented_modules=1 history_size=7 second_deadlock_stack=1" \
    ctest --test-dir build-tsan -L 'unit|widget' --output-on-failure -j"$(nproc)" \
    -E '^AlbumFonts\.' # the portable album's fonts: a sanitizer build makes no portable album
echo "ThreadSanitizer: $((SECONDS - tsan_start)) s"

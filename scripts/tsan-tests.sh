#!/usr/bin/env bash
# The unit and widget tests under ThreadSanitizer, in build-tsan (a cold build of the test
# binaries only). Not yet part of .ci/run: a few reports from inside Qt's own libraries are
# still to be named in tests/tsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."

tsan_start=$SECONDS
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DMRL_SANITIZE=thread -DMRL_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target mrl_unit_tests mrl_widget_tests
# A race reported fails its test; tests/tsan.supp names the few reports inside Qt's own
# uninstrumented libraries, each with its reason.
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp history_size=7 second_deadlock_stack=1" \
    ctest --test-dir build-tsan -L 'unit|widget' --output-on-failure -j"$(nproc)"
echo "ThreadSanitizer: $((SECONDS - tsan_start)) s"


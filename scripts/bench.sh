#!/usr/bin/env bash
# Runs the benchmarks; one line per figure, "name: value unit".
set -euo pipefail
build=$(realpath "${1:-build}")
"$build/bench/mrl_bench" "${@:2}"
"$build/bench/mrl_bench_full_screen" "${@:2}"

# What a portable album carries besides photos, list and settings.
bundle_bytes=$(du -sb "$build/album-runtime" "$build/album-launcher" "$build/skin" | awk '{sum += $1} END {print sum}')
awk -v bytes="$bundle_bytes" 'BEGIN {printf "album_bundle_mb: %.1f MB\n", bytes / 1048576}'

# The real program under Xvfb: start-up and quick page turns.
"$(dirname "$(realpath "$0")")/../bench/real_program.sh" "$build"

# The real program's slide show over 2,000 pages with full-screen views and wallpaper changes:
# how its memory, descriptors and threads changed after the first round (samples kept in
# $build/soak-samples).
mkdir -p "$build/soak-samples"
MRL_SOAK_KEEP="$build/soak-samples" "$(dirname "$(realpath "$0")")/../tests/e2e/soak_slide_show.sh" \
    "$build" 2000 | grep '^soak_'

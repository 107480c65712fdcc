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

#!/usr/bin/env bash
# Runs the benchmarks; one line per figure, "name: value unit".
set -euo pipefail
build=$(realpath "${1:-build}")
"$build/bench/mrl_bench" "${@:2}"

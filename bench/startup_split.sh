#!/usr/bin/env bash
# Where the real program's start-up goes: it runs the album's program with MRL_STARTUP_TRACE set
# and turns each milestone it writes into the time since exec, the median over the runs.
# Prints "startup_split_<label>_<step>_ms: value ms (cpu N ms)" lines, in the order of the steps.
# Usage (an X display must be set): bench/startup_split.sh ALBUM LABEL [RUNS]
set -euo pipefail
album=$1 label=$2 runs=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((run = 0; run < runs; run++)); do
    trace=$work/run$run
    start=${EPOCHREALTIME/[.,]/}
    MRL_STARTUP_TRACE=1 "$album/mrl.bin" 2>"$trace" >/dev/null &
    pid=$!
    for ((wait = 0; wait < 300; wait++)); do
        grep -q ' first page painted$' "$trace" && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sed -n 's/^mrl-startup \([0-9]*\) \([0-9]*\) \(.*\)$/\3\t\1\t\2/p' "$trace" |
        awk -F'\t' -v start="$start" '{printf "%s\t%.1f\t%.1f\n", $1, ($2 - start) / 1000, $3 / 1000}' \
            >"$trace.ms"
    sleep 0.3
done

median_of_column() {
    awk -F'\t' -v step="$1" -v column="$2" '$1 == step {print $column}' "$work"/run*.ms | sort -n |
        awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2];
             else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# Steps in the order of the first run; each one's median over the runs that reached it: the
# wall-clock time since exec, and the program's CPU time (all threads) by then.
cut -f1 "$work/run0.ms" | while IFS= read -r step; do
    name=$(echo "$step" | tr ' ' '_')
    echo "startup_split_${label}_${name}_ms: $(median_of_column "$step" 2) ms" \
        "(cpu $(median_of_column "$step" 3) ms)"
done

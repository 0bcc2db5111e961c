#!/bin/sh
# bench/run.sh [BUILD_ROOT] - run the benchmarks on every deliverable built
# under BUILD_ROOT (default build) and print one table. The table's layout is
# fixed, one row per binary and measure, so that results can be compared from
# commit to commit with diff.
#
# Measures: perft nodes per second (start position and kiwipete), static
# evaluations per second, fixed-depth search nodes per second (and the node
# total, which is the search's signature), start-up time (start to "uciok")
# and peak resident memory of a UCI session at the default Hash size.
# The ARM build runs under qemu: only its start-up is shown, and that time is
# the emulator's. Not part of the test run: nothing here fails on a target.
set -eu
root=${1:-build}
runs=${BENCH_STARTUP_RUNS:-50}
startupTarget=10   # ms
memoryTarget=24    # MiB

row() { # binary measure value unit [target]
  if [ -n "${5:-}" ]; then
    printf '%-16s %-20s %12s  %-8s %s\n' "$1" "$2" "$3" "$4" "$5"
  else
    printf '%-16s %-20s %12s  %s\n' "$1" "$2" "$3" "$4"
  fi
}

# "< LIMIT ok" or "< LIMIT OVER" for a measured value.
verdict() { # value limit
  awk -v v="$1" -v t="$2" 'BEGIN { printf "< %s %s", t, (v + 0 < t + 0) ? "ok" : "OVER" }'
}

bench_native() { # name dir
  name=$1 dir=$2
  perft=$("$dir/bench/perft_bench" | awk '{ n += $4; s += $7 } END { printf "%.1f", n / s / 1e6 }')
  row "$name" "perft nodes/s" "$perft" "M/s"
  evals=$("$dir/bench/evaluate_bench")
  for caches in cold warm; do
    row "$name" "eval calls/s ($caches)" \
      "$(echo "$evals" | awk -v c=$caches '$1 == c { printf "%.2f", $(NF - 3) }')" "M/s"
  done
  search=$("$dir/bench/search_bench")
  row "$name" "search nodes/s" "$(echo "$search" | awk '/^search depth/ { printf "%.2f", $(NF - 1) }')" "M/s"
  row "$name" "search nodes" "$(echo "$search" | awk '/^search depth/ { print $4 }')" "nodes"
}

bench_process() { # name dir binary [emulator...]
  name=$1 dir=$2 binary=$3
  shift 3
  startup=$("$probe" startup "$runs" "$binary" "$@" | awk '{ print $5 }')
  if [ $# -gt 0 ]; then
    # The emulator's time: the target does not apply.
    row "$name" "start-up (qemu)" "$startup" "ms"
  else
    row "$name" "start-up (median)" "$startup" "ms" "$(verdict "$startup" $startupTarget)"
    memory=$("$probe" memory 8 "$binary" | awk '{ print $4 }')
    row "$name" "memory (peak RSS)" "$memory" "MiB" "$(verdict "$memory" $memoryTarget)"
  fi
}

# The process probe is a host program: take it from the first native build.
probe=
for name in vornik64 vornik64-popcnt vornik64-1.01; do
  [ -x "$root/$name/bench/startup_bench" ] && { probe=$root/$name/bench/startup_bench; break; }
done
[ -n "$probe" ] || { echo "no native build under $root: run ./build.sh bench"; exit 1; }

row "binary" "measure" "value" "unit" "target"
for name in vornik64 vornik64-popcnt vornik32 vornik-arm vornik64-1.01; do
  dir=$root/$name
  if [ ! -x "$dir/$name" ]; then
    row "$name" "not built" "-" "-"
    continue
  fi
  if [ "$name" = vornik-arm ]; then
    bench_process "$name" "$dir" "$dir/$name" qemu-arm -L /usr/arm-linux-gnueabi
  else
    bench_native "$name" "$dir"
    bench_process "$name" "$dir" "$dir/$name"
  fi
done

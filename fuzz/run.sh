#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the libFuzzer targets built in BUILD_DIR.
#   run.sh smoke BUILD_DIR NAME RUNS   one target for RUNS executions (a ctest entry);
#                                      exits 77 (skipped) when the target was not built
#   run.sh full BUILD_DIR              every target of BUILD_DIR/fuzz-plan.txt for its runs,
#                                      FUZZ_JOBS (default 2) at a time, then a table of figures
# New inputs found by a full run are kept in BUILD_DIR/corpus/NAME; fuzz/corpus/NAME holds the
# committed seeds and is never written. A crash or a broken invariant leaves its input in
# BUILD_DIR/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?mode}
build=${2:?build directory}

run_one() {  # name runs corpus-dir log [options...]
  local name=$1 runs=$2 grown=$3 log=$4
  shift 4
  mkdir -p "$grown" "$build/artifacts"
  "$build/fuzz_$name" -runs="$runs" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
    -artifact_prefix="$build/artifacts/$name-" "$grown" "$here/corpus/$name" >"$log" 2>&1
}

options_of() {  # name: the options the plan gives it
  [ -f "$build/fuzz-plan.txt" ] || return 0
  awk -v n="$1" '$1 == n { for (i = 3; i <= NF; i++) printf "%s ", $i }' "$build/fuzz-plan.txt"
}

case $mode in
  smoke)
    name=${3:?target} runs=${4:-2000}
    if [ ! -x "$build/fuzz_$name" ]; then
      echo "skipped: $build/fuzz_$name is not built (make fuzz builds it; it needs clang)"
      exit 77
    fi
    grown=$(mktemp -d) log=$(mktemp)
    trap 'rm -rf "$grown" "$log"' EXIT
    # shellcheck disable=SC2046
    if ! run_one "$name" "$runs" "$grown" "$log" $(options_of "$name"); then
      tail -n 60 "$log"
      exit 1
    fi
    grep -E '^(stat::number_of_executed_units|Done)' "$log" || true
    ;;
  full)
    plan="$build/fuzz-plan.txt"
    jobs=${FUZZ_JOBS:-2}
    mkdir -p "$build/logs"
    failed=0
    pids=() names=()
    started=$(date +%s)
    while read -r name runs options; do
      [ -n "$name" ] || continue
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      echo "fuzz_$name: $runs executions ..."
      ( t0=$(date +%s)
        # shellcheck disable=SC2086
        if run_one "$name" "$runs" "$build/corpus/$name" "$build/logs/$name.log" $options; then
          echo "$(( $(date +%s) - t0 ))" >"$build/logs/$name.seconds"
        else
          echo "fuzz_$name FAILED; see $build/logs/$name.log and $build/artifacts/" >&2
          exit 1
        fi ) &
      pids+=($!) names+=("$name")
    done <"$plan"
    for i in "${!pids[@]}"; do wait "${pids[$i]}" || failed=1; done
    echo
    printf '%-12s %12s %9s %10s\n' target executions seconds corpus
    while read -r name _; do
      [ -n "$name" ] || continue
      log="$build/logs/$name.log"
      execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
      secs=$(cat "$build/logs/$name.seconds" 2>/dev/null || echo "?")
      files=$(find "$build/corpus/$name" -type f | wc -l)
      printf '%-12s %12s %9s %10s\n' "$name" "$execs" "$secs" "$files"
    done <"$plan"
    echo "wall time: $(( $(date +%s) - started )) s, $jobs at a time"
    exit $failed
    ;;
  *)
    echo "usage: run.sh smoke BUILD_DIR NAME RUNS | run.sh full BUILD_DIR" >&2
    exit 2
    ;;
esac

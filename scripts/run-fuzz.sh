#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs each fuzz target for a set time: run-fuzz.sh BUILD SECONDS TARGET...
# The seed corpus in tests/fuzz/corpus/<target> is read only; what libFuzzer adds goes to
# BUILD/fuzz-corpus/<target>, crashes to BUILD/fuzz-artifacts. Fails when any target fails.
set -uo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$(realpath "$1")
seconds=$2
shift 2
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
summary=()
mkdir -p "$build/fuzz-artifacts"
# The targets run in a scratch folder: what they write there (the designer's set.ini) stays out
# of the source tree.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
for target in "$@"; do
  work="$build/fuzz-corpus/$target"
  seeds="$source/tests/fuzz/corpus/$target"
  mkdir -p "$work" "$seeds"
  log="$build/fuzz-artifacts/$target.log"
  echo "== $target: $seconds s"
  "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ "$rc" -ne 0 ]; then
    status=1
    tail -60 "$log"
    summary+=("fuzz $target FAILED after ${runs:-?} executions (log: $log)")
  else
    summary+=("fuzz $target ${runs:-?} executions in $seconds s")
  fi
done
printf '%s\n' "${summary[@]}"
exit $status

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A host never uses a plug-in of the other Qt major version: it ends with exit code 2 and one
# message instead of aborting inside Qt.
#   cross_qt.sh example SCRATCH_DIR SOURCE_DIR QT_MAJOR PLUGIN [extra compiler flags]
#     compiles the minimal host example against the other Qt's development files (the SDK headers
#     are the same for both) and runs it on this build's real plug-in PLUGIN;
#   cross_qt.sh designer-host SCRATCH_DIR HOST_PROGRAM OTHER_PLUGIN WORKSPACE
#     runs this build's designer-host on the other build's plug-in, on a copy of WORKSPACE.
# Ends with 77 (ctest: skipped), saying why, when the other Qt's files or plug-in are missing.
set -euo pipefail
mode="$1" scratch="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch"

# Runs a host offscreen ([VAR=value...] program args); sets status, out (stdout) and err (stderr).
run_host() {
  status=0
  mkdir -p -m 700 "$scratch/runtime"
  env -u RKDESIGNER_LIBRARY XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$@" \
    > "$scratch/out.txt" 2> "$scratch/err.txt" || status=$?
  out=$(cat "$scratch/out.txt") err=$(cat "$scratch/err.txt")
}

# The refusal: exit code 2, one line on stderr saying the plug-in's Qt and the host's, nothing
# shown (the designer's window would print its tree check on stdout).
check_refusal() {
  local who="$1" plugin_qt="$2" host_qt="$3"
  [ "$status" -eq 2 ] || { echo "$out"; echo "$err"; fail "$who ended with $status on the Qt $plugin_qt plug-in, not 2"; }
  [ "$(grep -c . <<< "$err")" -eq 1 ] || { echo "$err"; fail "$who printed more than one line when it refused"; }
  grep -q "built for Qt $plugin_qt .*needs Qt $host_qt" <<< "$err" \
    || { echo "$err"; fail "$who's refusal does not name both Qt versions"; }
  [ -z "$out" ] || { echo "$out"; fail "$who went on after refusing"; }
  echo "$who refused the Qt $plugin_qt plug-in: $err"
}

case "$mode" in
  example)
    src="$3" qt="$4" plugin="$5" flags="${6:-}"
    other=$((qt == 5 ? 6 : 5))
    pkg-config --exists "Qt${other}Widgets" opencv4 || skip "no Qt $other development files (pkg-config Qt${other}Widgets)"
    # Qt's headers ask for position-independent code.
    # shellcheck disable=SC2046,SC2086
    g++ -std=c++17 -fPIC $flags -I"$src/include" "$src/examples/minimal-host/main.cpp" -o "$scratch/minimal-host" \
      $(pkg-config --cflags --libs "Qt${other}Widgets" opencv4) > "$scratch/build.log" 2>&1 \
      || { cat "$scratch/build.log"; fail "the minimal host does not build against Qt $other"; }
    run_host RKDESIGNER_LIBRARY="$plugin" "$scratch/minimal-host" --check
    check_refusal "the Qt $other minimal host" "$qt" "$other"
    ;;
  designer-host)
    host="$3" plugin="$4" workspace="$5"
    [ -f "$plugin" ] || skip "no plug-in of the other Qt build at $plugin (build it there to run this check)"
    qt=$(readelf -d "$plugin" | grep -m1 -oE 'libQt[56]Core' | grep -oE '[56]') || fail "$plugin links no Qt"
    own=$(readelf -d "$host" | grep -m1 -oE 'libQt[56]Core' | grep -oE '[56]') || fail "$host links no Qt"
    [ "$qt" != "$own" ] || fail "$plugin is a Qt $qt plug-in like this build's"
    cp -R "$workspace" "$scratch/workspace"
    run_host "$host" --workspace "$scratch/workspace" --designer "$plugin" --screenshot "$scratch/shot.png"
    check_refusal "designer-host (Qt $own)" "$qt" "$own"
    [ ! -e "$scratch/shot.png" ] || fail "designer-host showed a window with the Qt $qt plug-in"
    ;;
  *) fail "unknown mode $mode" ;;
esac

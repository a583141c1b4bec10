#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Opens the designer on a writable copy of the example workspace.
# Usage: run-designer.sh BUILD_DIR RUN_DIR [designer-host options...]
# The repository copy (examples/workspace) is copied to RUN_DIR on first run only, so edits
# and saves never touch the repository; designer-host makes RUN_DIR the current directory, so
# the designer's set.ini stays with the workspace too. Without a display the program runs under
# xvfb-run.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: run-designer.sh BUILD_DIR RUN_DIR}"
run_dir="${2:?usage: run-designer.sh BUILD_DIR RUN_DIR}"
shift 2

host="$build/bin/designer-host"
if [ ! -x "$host" ]; then
  echo "run-designer: $host not found; build first (make build)" >&2
  exit 1
fi

if [ ! -f "$run_dir/workspace.json" ]; then
  if [ -e "$run_dir" ] && [ -n "$(ls -A "$run_dir" 2>/dev/null)" ]; then
    echo "run-designer: $run_dir exists but holds no workspace.json; not touching it" >&2
    exit 1
  fi
  mkdir -p "$run_dir"
  cp -R "$here/examples/workspace/." "$run_dir/"
  # The designer's own limits file starts as the example's limits.
  cp "$here/examples/workspace/limits.example.json" "$run_dir/limits.json"
  echo "run-designer: copied the example workspace to $run_dir" >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run-designer: no display and no xvfb-run; install xvfb or run with a display" >&2
    exit 1
  fi
  echo "run-designer: no DISPLAY or WAYLAND_DISPLAY; running under xvfb-run (the window is not visible)" >&2
  exec xvfb-run -a "$host" --workspace "$run_dir" "$@"
fi
exec "$host" --workspace "$run_dir" "$@"

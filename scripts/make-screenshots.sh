#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Takes the documentation's pictures with the real designer on the offscreen platform:
# the main window after a run and the ROI editor with its radial pair, in Chinese and English,
# and the ROI editor with a ring.
# Usage: make-screenshots.sh BUILD_DIR OUT_DIR
# The example workspace is copied to a scratch folder first, so the repository copy stays clean.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: make-screenshots.sh BUILD_DIR OUT_DIR}"
out="${2:?usage: make-screenshots.sh BUILD_DIR OUT_DIR}"

host="$build/bin/designer-host"
if [ ! -x "$host" ]; then
  echo "make-screenshots: $host not found; build first (make build)" >&2
  exit 1
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -R "$here/examples/workspace/." "$scratch/"
cp "$here/examples/workspace/limits.example.json" "$scratch/limits.json"
mkdir -p "$out"

export QT_QPA_PLATFORM=offscreen
# Pictures at one device pixel per pixel, whatever the caller's environment says.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

main_window=(--window-size 1280x800 --task washer-centre --algorithm 垫圈定位 --run-algorithm)
roi_editor=(--task bracket-width --algorithm 支架宽度 --roi-editor ROI --radial-unlock)
ring_editor=(--task washer-face --algorithm 垫圈表面缺陷 --roi-editor ROI)
validate_window=(--task board-holes --algorithm 孔计数 --validate-folder "$scratch/validation/board-holes")

shoot() {
  local file="$1"
  shift
  "$host" --workspace "$scratch" "$@" --screenshot "$out/$file"
  echo "make-screenshots: wrote $out/$file"
}

shoot main-window.png "${main_window[@]}"
shoot roi-editor.png "${roi_editor[@]}"
shoot roi-ring.png "${ring_editor[@]}"
shoot validate-window.png "${validate_window[@]}"
shoot main-window-en.png --lang en "${main_window[@]}"
shoot roi-editor-en.png --lang en "${roi_editor[@]}"

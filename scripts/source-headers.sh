#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Every tracked source file names its licence in its first lines, and every header's include
# guard is named after its path (the path as it is included: `include/` dropped, upper case,
# `/` and `.` as `_`), so that no two headers can share a guard.
# Usage: source-headers.sh SOURCE_DIR          fails and names each file that does not follow
#        source-headers.sh SOURCE_DIR --fix    adds the licence line and renames the guards
set -euo pipefail
cd "${1:?usage: source-headers.sh SOURCE_DIR [--fix]}"
fix=${2:-}
spdx='SPDX-License-Identifier: Apache-2.0'
bad=0

# Tracked files that hold code or build rules (data, forms and corpora are not sources).
sources() {
  git ls-files -z -- '*.cpp' '*.h' '*.c' '*.sh' '*.cmake' '*.py' 'CMakeLists.txt' '*/CMakeLists.txt' \
    'Makefile' '.ci/run' | tr '\0' '\n'
}

guard_for() {
  local path=${1#include/}
  printf '%s' "$path" | tr '[:lower:]/.-' '[:upper:]___'
}

while IFS= read -r f; do
  [ -f "$f" ] || continue
  if ! head -n 3 "$f" | grep -q "$spdx"; then
    if [ "$fix" = --fix ]; then
      case "$f" in
        *.cpp | *.h | *.c) sed -i "1i // $spdx" "$f" ;;
        *)
          if head -n 1 "$f" | grep -q '^#!'; then sed -i "1a # $spdx" "$f"; else sed -i "1i # $spdx" "$f"; fi
          ;;
      esac
    else
      echo "$f: no '$spdx' line at the top" >&2
      bad=1
    fi
  fi
  case "$f" in
    *.h)
      want=$(guard_for "$f")
      have=$(grep -m1 '^#ifndef ' "$f" | awk '{print $2}')
      if [ -z "$have" ]; then
        echo "$f: no include guard" >&2
        bad=1
      elif [ "$have" != "$want" ]; then
        if [ "$fix" = --fix ]; then
          sed -i "s/\\b$have\\b/$want/g" "$f"
        else
          echo "$f: include guard $have, expected $want" >&2
          bad=1
        fi
      fi
      ;;
  esac
done < <(sources)

if [ "$bad" -ne 0 ]; then
  echo "run: bash scripts/source-headers.sh . --fix" >&2
fi
exit "$bad"

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when a tracked C++ file differs from what `make format` would make of it, and names it.
# Usage: check-format.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: check-format.sh SOURCE_DIR}"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the build into a scratch prefix, checks the installed tree, builds the minimal host
# example out of tree against it with find_package(RkDesigner) and runs it offscreen.
# Usage: installed_sdk.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR [extra compiler flags]
set -euo pipefail
build="$1" src="$2" scratch="$3" flags="${4:-}"
rm -rf "$scratch" && mkdir -p "$scratch"
prefix="$scratch/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/layout.sh"

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
private="$libdir/rkdesigner"

for f in bin/designer-host bin/make-example-workspace \
         "$private/librkdesigner.so" "$private/librkhost.so" "$private/librkimagecodecs.so" \
         "$private/librkcamera_video.so" "$private/librkcamera_genicam.so" \
         "$private/algorithms/libblobcount.so" "$private/algorithms/libcirclefind.so" \
         "$private/algorithms/libedgewidth.so" \
         include/rkdesigner/rkdesigner.h include/rkdesigner/rkparaminfo.h include/rkdesigner/rkalgorithm.h \
         "$libdir/cmake/RkDesigner/RkDesignerConfig.cmake" "$libdir/cmake/RkDesigner/RkDesignerConfigVersion.cmake" \
         "$libdir/cmake/RkDesigner/RkDesignerTargets.cmake" "$libdir/pkgconfig/rkdesigner.pc" \
         share/rkdesigner/translations/rkdesigner_en.qm share/rkdesigner/workspace/workspace.json \
         share/applications/rkdesigner.desktop share/icons/hicolor/64x64/apps/rkdesigner.png; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
check_public_libdir "$prefix" "$libdir"
check_runpaths "$prefix" "$libdir"
# No installed text file (CMake package, pkg-config, desktop file) names the build folder.
if grep -rlI "$build" "$prefix" > "$scratch/leaks.txt"; then
  fail "installed files name the build folder: $(tr '\n' ' ' < "$scratch/leaks.txt")"
fi

# The installed programs find the plug-in, modules, algorithms and translations by themselves.
ws="$scratch/workspace"
cp -R "$prefix/share/rkdesigner/workspace" "$ws"
env -u RKDESIGNER_LIBRARY -u RKHOST_ALGORITHM_PATH -u RKHOST_CAMERA_BACKEND_DIR QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/designer-host" run --workspace "$ws" > "$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; fail "designer-host run"; }
grep -q "library .* not found\|cannot load" "$scratch/run.log" && { cat "$scratch/run.log"; fail "designer-host missed a library"; }
grep -q '"ok":true' "$scratch/run.log" && ! grep -q '"ok":false' "$scratch/run.log" \
  || { cat "$scratch/run.log"; fail "the installed host's inspection did not run every task"; }
env -u RKDESIGNER_LIBRARY QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/designer-host" --workspace "$ws" --lang en --screenshot "$scratch/shot.png" > "$scratch/shot.log" 2>&1 \
  || { cat "$scratch/shot.log"; fail "designer-host did not show the installed designer"; }
[ -s "$scratch/shot.png" ] || fail "no screenshot from the installed designer-host"
grep -q "no translation" "$scratch/shot.log" && fail "installed designer-host found no translation"

# Started as the menu entry does (no --workspace), it begins on a copy of the installed example.
home="$scratch/home"
mkdir -p "$home"
env -u RKDESIGNER_LIBRARY HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/designer-host" --screenshot "$scratch/first.png" > "$scratch/first.log" 2>&1 \
  || { cat "$scratch/first.log"; fail "designer-host without a workspace"; }
# The copy is the example (the designer's own set.ini may have joined it).
diff -r -x set.ini "$prefix/share/rkdesigner/workspace" "$home/.local/share/rkdesigner/workspace" \
  || fail "the first workspace in HOME is not the installed example"
grep -q "^Exec=designer-host" "$prefix/share/applications/rkdesigner.desktop" || fail "desktop entry runs no designer-host"

# pkg-config sees the SDK.
inc=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags-only-I rkdesigner | tr ' ' '\n' | sed -n 's/^-I//p' | head -1)
[ -f "$inc/rkdesigner/rkdesigner.h" ] || fail "pkg-config include path '$inc' holds no SDK header"
plugin=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --variable=plugin rkdesigner)
[ "$(realpath -m "$plugin")" = "$(realpath "$prefix/$private/librkdesigner.so")" ] \
  || fail "pkg-config names the plug-in '$plugin', not the installed one"

# A third-party host, configured and built out of tree against the installed SDK only.
cmake -S "$src/examples/minimal-host" -B "$scratch/example" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" > "$scratch/example-configure.log" \
  || { cat "$scratch/example-configure.log"; fail "the example does not configure"; }
cmake --build "$scratch/example" > "$scratch/example-build.log" 2>&1 \
  || { cat "$scratch/example-build.log"; fail "the example does not build"; }
out=$(env -u RKDESIGNER_LIBRARY QT_QPA_PLATFORM=offscreen "$scratch/example/minimal-host" --check) \
  || { echo "$out"; fail "minimal-host --check failed"; }
echo "$out"
[ "$out" = "designer shown: yes, task listed: yes" ] || fail "unexpected minimal-host output"
echo "installed SDK: ok"

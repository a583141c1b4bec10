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
         "$libdir/cmake/RkDesigner/RkDesignerTargets.cmake" "$libdir/cmake/RkDesigner/RkDesignerHeadersTargets.cmake" \
         "$libdir/pkgconfig/rkdesigner.pc" share/rkdesigner/workspace/limits.json \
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

# The package's name and its pkg-config name, as installed (they differ between Qt builds).
package=$(basename "$(dirname "$(ls "$prefix/$libdir"/cmake/*/*ConfigVersion.cmake | head -1)")")
pcname=$(basename "$(ls "$prefix/$libdir"/pkgconfig/*.pc | head -1)" .pc)
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# pkg-config alone gives what a host compiles with: position-independent code (Qt requires it)
# and the installed plug-in's path as a C string.
cflags=$(pkg-config --cflags "$pcname")
grep -qw -- "-fPIC" <<< "$cflags" || fail "pkg-config's Cflags lack -fPIC: $cflags"
grep -qF -- "-DRKDESIGNER_LIBRARY_FILE=\\\"$plugin\\\"" <<< "$cflags" \
  || fail "pkg-config's Cflags do not define RKDESIGNER_LIBRARY_FILE as the plug-in's path: $cflags"
# The minimal host built with pkg-config only (as a Makefile would: the flags go through the shell),
# then run: it loads the plug-in the define names.
bash -c "c++ -std=c++17 $flags -o '$scratch/minimal-host-pc' '$src/examples/minimal-host/main.cpp' \
  $(pkg-config --cflags --libs "$pcname")" > "$scratch/example-pc.log" 2>&1 \
  || { cat "$scratch/example-pc.log"; fail "the example does not build with pkg-config"; }
out=$(env -u RKDESIGNER_LIBRARY QT_QPA_PLATFORM=offscreen "$scratch/minimal-host-pc" --check) \
  || { echo "$out"; fail "minimal-host built with pkg-config: --check failed"; }
[ "$out" = "designer shown: yes, task listed: yes" ] || fail "unexpected output of the pkg-config host: $out"

# While the version is 0.x only the same minor version matches: a project asking for the next
# or the previous minor version is refused, one asking for this one accepted.
version=$(pkg-config --modversion "$pcname")
major=${version%%.*} minor=${version#*.}
minor=${minor%%.*}
asks="$scratch/asks-version"
mkdir -p "$asks"
cat > "$asks/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(asks-version NONE)
find_package($package \${WANT} CONFIG QUIET COMPONENTS headers)
if(NOT ${package}_FOUND)
  message(FATAL_ERROR "refused")
endif()
CMAKE
asks_for() {
  rm -rf "$asks/build"
  cmake -S "$asks" -B "$asks/build" -DCMAKE_PREFIX_PATH="$prefix" -DWANT="$1" > "$asks/$1.log" 2>&1
}
asks_for "$major.$minor" || { cat "$asks/$major.$minor.log"; fail "version $version refuses a project asking for $major.$minor"; }
asks_for "$major.$((minor + 1))" && fail "version $version accepts a project asking for $major.$((minor + 1))"
if [ "$major" -eq 0 ] && [ "$minor" -gt 0 ]; then
  asks_for "0.$((minor - 1))" && fail "version $version accepts a project asking for 0.$((minor - 1))"
fi

# An algorithm library needs the headers alone: it configures and builds where neither Qt nor
# OpenCV can be found, and the library it makes runs.
cmake -S "$src/examples/minimal-algorithm" -B "$scratch/algorithm" -DCMAKE_PREFIX_PATH="$prefix" \
  -DRKDESIGNER_PACKAGE="$package" -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_OpenCV=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
  > "$scratch/algorithm-configure.log" 2>&1 \
  || { cat "$scratch/algorithm-configure.log"; fail "the algorithm example does not configure with the headers alone"; }
cmake --build "$scratch/algorithm" > "$scratch/algorithm-build.log" 2>&1 \
  || { cat "$scratch/algorithm-build.log"; fail "the algorithm example does not build with the headers alone"; }
c++ -std=c++17 $flags -I"$prefix/include" -o "$scratch/algocheck" "$src/tests/install/algocheck.cpp" -ldl \
  || fail "algocheck does not build"
out=$("$scratch/algocheck" "$scratch/algorithm/libmeanlevel.so" 200 128) || { echo "$out"; fail "the algorithm example does not run"; }
[ "$out" = "$(printf 'name=Mean level\nlevel=200\nbright=1')" ] || fail "unexpected algorithm output: $out"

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

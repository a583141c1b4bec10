#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages of a build with CPack into a scratch folder, unpacks each into a
# scratch root with dpkg -x and checks what each holds and what it depends on.
# Then builds the minimal host example against the three packages unpacked into one root.
# Usage: packages.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR [extra compiler flags]
set -euo pipefail
build="$1" src="$2" scratch="$3" flags="${4:-}"
rm -rf "$scratch" && mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/layout.sh"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
prefix=/usr
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
private="$libdir/rkdesigner"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-1
qt=$(sed -n 's/^RK_QT_MAJOR:STRING=//p' "$build/CMakeCache.txt")
case "$qt" in
  5) qt_widgets=libqt5widgets5 qt_dev=qtbase5-dev qt_l10n=qttranslations5-l10n ;;
  6) qt_widgets=libqt6widgets6 qt_dev=qt6-base-dev qt_l10n=qt6-translations-l10n ;;
  *) fail "no Qt major version in $build/CMakeCache.txt" ;;
esac

deb() { # the one package file of a name
  local found=("$scratch"/out/"$1"_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "no single package $1 in $(ls "$scratch/out")"
  echo "${found[0]}"
}
# Files (not folders) of a package, relative to the install prefix, sorted.
files() {
  local root="$scratch/root-$1"
  rm -rf "$root" && dpkg -x "$(deb "$1")" "$root"
  (cd "$root$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
}

# Expected file lists: fixed files per package, plus the example workspace as it is in the source tree.
cat > "$scratch/expected-rkdesigner" <<LIST
share/doc/rkdesigner/copyright
share/doc/rkdesigner/changelog.Debian.gz
$private/librkdesigner.so
$private/librkimagecodecs.so
share/rkdesigner/translations/rkdesigner_en.qm
LIST
(cd "$src/include" && find rkdesigner -name '*.h' | sed 's|^|include/|'
 printf '%s\n' "$libdir/cmake/RkDesigner/RkDesignerConfig.cmake" "$libdir/cmake/RkDesigner/RkDesignerConfigVersion.cmake" \
   "$libdir/cmake/RkDesigner/RkDesignerTargets.cmake" "$libdir/cmake/RkDesigner/RkDesignerHeadersTargets.cmake" \
   "$libdir/pkgconfig/rkdesigner.pc" share/lintian/overrides/rkdesigner-dev share/doc/rkdesigner-dev/copyright share/doc/rkdesigner-dev/changelog.Debian.gz) \
   > "$scratch/expected-rkdesigner-dev"
(printf '%s\n' bin/designer-host bin/make-example-workspace "$private/librkhost.so" \
   "$private/librkcamera_video.so" "$private/librkcamera_genicam.so" \
   "$private/algorithms/libblobcount.so" "$private/algorithms/libcirclefind.so" \
   "$private/algorithms/libedgewidth.so" share/applications/rkdesigner.desktop \
   share/icons/hicolor/64x64/apps/rkdesigner.png share/doc/rkdesigner-host/copyright \
   share/doc/rkdesigner-host/changelog.Debian.gz share/man/man1/designer-host.1.gz \
   share/man/man1/make-example-workspace.1.gz
 echo share/rkdesigner/workspace/limits.json
 cd "$src/examples" && find workspace -type f ! -name limits.json ! -name set.ini | sed 's|^|share/rkdesigner/|') \
   > "$scratch/expected-rkdesigner-host"

for p in rkdesigner rkdesigner-dev rkdesigner-host; do
  sort -o "$scratch/expected-$p" "$scratch/expected-$p"
  files "$p" > "$scratch/actual-$p"
  sort -o "$scratch/actual-$p" "$scratch/actual-$p"
  diff -u "$scratch/expected-$p" "$scratch/actual-$p" || fail "files of $p differ from the expected list"
  check_public_libdir "$scratch/root-$p$prefix" "$libdir"
  check_runpaths "$scratch/root-$p$prefix" "$libdir"
done

field() { dpkg-deb -f "$(deb "$1")" "$2"; }
for p in rkdesigner rkdesigner-dev rkdesigner-host; do
  [ "$(field "$p" Version)" = "$version" ] || fail "$p has version $(field "$p" Version), not $version"
done
# Computed library dependencies: Qt and OpenCV for the plug-in and the host.
for p in rkdesigner rkdesigner-host; do
  deps=$(field "$p" Depends)
  for lib in "$qt_widgets" libopencv-core libc6; do
    grep -q "$lib" <<< "$deps" || fail "$p does not depend on $lib: $deps"
  done
done
grep -q "libopencv-imgcodecs" <<< "$(field rkdesigner Depends)" || fail "the codec module's library is no dependency"
grep -q "libaravis" <<< "$(field rkdesigner-host Depends)" || fail "the GenICam module's library is no dependency"
grep -q "rkdesigner (= $version)" <<< "$(field rkdesigner-host Depends)" || fail "the host does not depend on the plug-in"
for dep in "rkdesigner (= $version)" "$qt_dev" libopencv-dev; do
  grep -qF "$dep" <<< "$(field rkdesigner-dev Depends)" || fail "the SDK does not depend on $dep"
done
# The unpacked packages together are a working SDK and plug-in, wherever the root lies.
all="$scratch/root-all"
for p in rkdesigner rkdesigner-dev rkdesigner-host; do dpkg -x "$(deb "$p")" "$all"; done
cmake -S "$src/examples/minimal-host" -B "$scratch/example" -DCMAKE_PREFIX_PATH="$all$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" > "$scratch/example.log" 2>&1 \
  && cmake --build "$scratch/example" >> "$scratch/example.log" 2>&1 \
  || { cat "$scratch/example.log"; fail "the example does not build against the packages"; }
out=$(env -u RKDESIGNER_LIBRARY QT_QPA_PLATFORM=offscreen "$scratch/example/minimal-host" --check) \
  || { echo "$out"; fail "minimal-host --check against the packages"; }
[ "$out" = "designer shown: yes, task listed: yes" ] || fail "unexpected minimal-host output: $out"
# The unpacked host finds its library, the plug-in and the sample algorithms through the packaged layout.
cp -R "$all$prefix/share/rkdesigner/workspace" "$scratch/workspace"
env -u RKDESIGNER_LIBRARY -u RKHOST_ALGORITHM_PATH -u RKHOST_CAMERA_BACKEND_DIR QT_QPA_PLATFORM=offscreen \
  "$all$prefix/bin/designer-host" run --workspace "$scratch/workspace" > "$scratch/run.log" 2>&1 \
  || { cat "$scratch/run.log"; fail "the packaged designer-host run"; }
grep -q '"ok":true' "$scratch/run.log" && ! grep -q '"ok":false' "$scratch/run.log" \
  || { cat "$scratch/run.log"; fail "the packaged host's inspection did not run every task"; }

# The plug-in's Chinese texts need a CJK font.
grep -q "fonts-noto-cjk" <<< "$(field rkdesigner Recommends)" || fail "the plug-in does not recommend fonts-noto-cjk"
# Qt's own texts follow the designer's language with Qt's translations.
grep -q "$qt_l10n" <<< "$(field rkdesigner Recommends)" || fail "the plug-in does not recommend $qt_l10n"
# Binaries are stripped.
for p in rkdesigner rkdesigner-host; do
  while IFS= read -r f; do
    if file "$f" | grep -q 'ELF.*not stripped'; then fail "$p holds an unstripped binary: $f"; fi
  done < <(find "$scratch/root-$p" -type f \( -name '*.so' -o -path '*/bin/*' \))
done
# lintian, from Debian: no error (warnings that remain are explained in docs/packaging.md).
if command -v lintian > /dev/null; then
  (cd "$scratch/out" && lintian --fail-on error rkdesigner_*.deb rkdesigner-dev_*.deb rkdesigner-host_*.deb) \
    > "$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log"; fail "lintian reports errors"; }
  echo "lintian: $(grep -c '^E:' "$scratch/lintian.log") errors, $(grep -c '^W:' "$scratch/lintian.log") warnings"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

echo "packages: ok ($(ls "$scratch/out" | tr '\n' ' '))"

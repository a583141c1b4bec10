#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages of a build with CPack into a scratch folder, unpacks each into a
# scratch root with dpkg -x and checks what each holds and what it depends on.
# Then builds the minimal host example against the packages unpacked into one root. The names
# follow the build's Qt: rkdesigner, rkdesigner-dev, rkdesigner-host (Qt 5) or rkdesigner-qt6,
# rkdesigner-qt6-dev, rkdesigner-qt6-host (Qt 6), and rkdesigner-algorithms from either.
# Usage: packages.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR [extra compiler flags]
set -euo pipefail
build="$1" src="$2" scratch="$3" flags="${4:-}"
rm -rf "$scratch" && mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/layout.sh"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
prefix=/usr
build_names "$build"
private="$libdir/$name"
algorithms="$libdir/rkdesigner/algorithms"
host="designer-host$suffix"
packages=("$name" "$name-dev" "$name-host" rkdesigner-algorithms)
case "$qt" in
  5) qt_widgets=libqt5widgets5 qt_dev=qtbase5-dev qt_l10n=qttranslations5-l10n ;;
  6) qt_widgets=libqt6widgets6 qt_dev=qt6-base-dev qt_l10n=qt6-translations-l10n ;;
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
cat > "$scratch/expected-$name" <<LIST
share/doc/$name/copyright
share/doc/$name/changelog.Debian.gz
$private/lib$name.so
$private/librkimagecodecs.so
share/$name/translations/rkdesigner_en.qm
LIST
(cd "$src/include" && find rkdesigner -name '*.h' | sed "s|^|$include/|"
 cm="$libdir/cmake/$cmake_package/$cmake_package"
 printf '%s\n' "${cm}Config.cmake" "${cm}ConfigVersion.cmake" "${cm}Targets.cmake" "${cm}HeadersTargets.cmake" \
   "$libdir/pkgconfig/$name.pc" "share/lintian/overrides/$name-dev" "share/doc/$name-dev/copyright" \
   "share/doc/$name-dev/changelog.Debian.gz") \
   > "$scratch/expected-$name-dev"
(printf '%s\n' "bin/$host" "bin/make-example-workspace$suffix" "$private/librkhost.so" \
   "$private/librkcamera_video.so" "$private/librkcamera_genicam.so" "share/applications/$name.desktop" \
   "share/icons/hicolor/64x64/apps/$name.png" "share/doc/$name-host/copyright" \
   "share/doc/$name-host/changelog.Debian.gz" "share/man/man1/$host.1.gz" \
   "share/man/man1/make-example-workspace$suffix.1.gz"
 echo "share/$name/workspace/limits.json"
 cd "$src/examples" && find workspace -type f ! -name limits.json ! -name set.ini | sed "s|^|share/$name/|") \
   > "$scratch/expected-$name-host"
printf '%s\n' "$algorithms/libblobcount.so" "$algorithms/libcirclefind.so" "$algorithms/libedgewidth.so" \
  share/doc/rkdesigner-algorithms/copyright share/doc/rkdesigner-algorithms/changelog.Debian.gz \
  share/lintian/overrides/rkdesigner-algorithms \
  > "$scratch/expected-rkdesigner-algorithms"

for p in "${packages[@]}"; do
  sort -o "$scratch/expected-$p" "$scratch/expected-$p"
  files "$p" > "$scratch/actual-$p"
  sort -o "$scratch/actual-$p" "$scratch/actual-$p"
  diff -u "$scratch/expected-$p" "$scratch/actual-$p" || fail "files of $p differ from the expected list"
  check_public_libdir "$scratch/root-$p$prefix" "$libdir"
  check_runpaths "$scratch/root-$p$prefix" "$libdir" "$name"
done

field() { dpkg-deb -f "$(deb "$1")" "$2"; }
for p in "${packages[@]}"; do
  [ "$(field "$p" Version)" = "$version" ] || fail "$p has version $(field "$p" Version), not $version"
done
# Computed library dependencies: Qt and OpenCV for the plug-in and the host.
for p in "$name" "$name-host"; do
  deps=$(field "$p" Depends)
  for lib in "$qt_widgets" libopencv-core libc6; do
    grep -q "$lib" <<< "$deps" || fail "$p does not depend on $lib: $deps"
  done
done
grep -q "libopencv-imgcodecs" <<< "$(field "$name" Depends)" || fail "the codec module's library is no dependency"
grep -q "libaravis" <<< "$(field "$name-host" Depends)" || fail "the GenICam module's library is no dependency"
for dep in "$name (= $version)" "rkdesigner-algorithms (= $version)"; do
  grep -qF "$dep" <<< "$(field "$name-host" Depends)" || fail "the host does not depend on $dep"
done
for dep in "$name (= $version)" "$qt_dev" libopencv-dev; do
  grep -qF "$dep" <<< "$(field "$name-dev" Depends)" || fail "the SDK does not depend on $dep"
done
# The sample algorithms serve both Qt builds: they need OpenCV and no Qt.
deps=$(field rkdesigner-algorithms Depends)
grep -q libopencv-core <<< "$deps" || fail "rkdesigner-algorithms does not depend on OpenCV: $deps"
grep -qi "qt" <<< "$deps" && fail "rkdesigner-algorithms depends on Qt: $deps"
# The unpacked packages together are a working SDK and plug-in, wherever the root lies.
all="$scratch/root-all"
for p in "${packages[@]}"; do dpkg -x "$(deb "$p")" "$all"; done
cmake -S "$src/examples/minimal-host" -B "$scratch/example" -DCMAKE_PREFIX_PATH="$all$prefix" \
  -DRK_SDK_PACKAGE="$cmake_package" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" > "$scratch/example.log" 2>&1 \
  && cmake --build "$scratch/example" >> "$scratch/example.log" 2>&1 \
  || { cat "$scratch/example.log"; fail "the example does not build against the packages"; }
out=$(env -u RKDESIGNER_LIBRARY QT_QPA_PLATFORM=offscreen "$scratch/example/minimal-host" --check) \
  || { echo "$out"; fail "minimal-host --check against the packages"; }
[ "$out" = "designer shown: yes, task listed: yes" ] || fail "unexpected minimal-host output: $out"
# The unpacked host finds its library, the plug-in and the sample algorithms through the packaged layout.
cp -R "$all$prefix/share/$name/workspace" "$scratch/workspace"
env -u RKDESIGNER_LIBRARY -u RKHOST_ALGORITHM_PATH -u RKHOST_CAMERA_BACKEND_DIR QT_QPA_PLATFORM=offscreen \
  "$all$prefix/bin/$host" run --workspace "$scratch/workspace" > "$scratch/run.log" 2>&1 \
  || { cat "$scratch/run.log"; fail "the packaged designer-host run"; }
grep -q '"ok":true' "$scratch/run.log" && ! grep -q '"ok":false' "$scratch/run.log" \
  || { cat "$scratch/run.log"; fail "the packaged host's inspection did not run every task"; }

# The plug-in's Chinese texts need a CJK font.
grep -q "fonts-noto-cjk" <<< "$(field "$name" Recommends)" || fail "the plug-in does not recommend fonts-noto-cjk"
# Qt's own texts follow the designer's language with Qt's translations.
grep -q "$qt_l10n" <<< "$(field "$name" Recommends)" || fail "the plug-in does not recommend $qt_l10n"
# Binaries are stripped, and hardened where the build takes the hardening flags (a sanitizer
# build does not): read-only relocations bound at start, a stack protector.
cache_bool() { sed -n "s/^$1:BOOL=//p" "$build/CMakeCache.txt"; }
hardened=yes
if [ "$(cache_bool RK_HARDENING)" = OFF ] || [ "$(cache_bool RK_SANITIZE)" = ON ]; then
  hardened=
  echo "hardening checks skipped: this build does not take the hardening flags (sanitizers or RK_HARDENING=OFF)"
fi
for p in "$name" "$name-host" rkdesigner-algorithms; do
  while IFS= read -r f; do
    if file "$f" | grep -q 'ELF.*not stripped'; then fail "$p holds an unstripped binary: $f"; fi
    [ -n "$hardened" ] || continue
    elf=$(readelf -lW -dW --dyn-syms "$f")
    grep -q GNU_RELRO <<< "$elf" || fail "$p: $f has no read-only relocations (RELRO)"
    grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' <<< "$elf" || fail "$p: $f is not bound at start (-z now)"
    grep -q __stack_chk_fail <<< "$elf" || fail "$p: $f has no stack protector"
  done < <(find "$scratch/root-$p" -type f \( -name '*.so' -o -path '*/bin/*' \))
done
# No maintainer script: the private folders need no ldconfig run.
for p in "${packages[@]}"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar -t | grep -E 'post|pre' || true)
  [ -z "$scripts" ] || fail "$p has maintainer scripts: $scripts"
done
# lintian, from Debian: no error (warnings that remain are explained in docs/packaging.md), and
# with its informational tags shown, no binary without the hardening flags.
if command -v lintian > /dev/null; then
  (cd "$scratch/out" && lintian -I --fail-on error ${packages[@]/%/_*.deb}) \
    > "$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log"; fail "lintian reports errors"; }
  tags='maintscript-calls-ldconfig'
  [ -z "$hardened" ] || tags="hardening-|$tags"
  if grep -E "$tags" "$scratch/lintian.log"; then
    fail "lintian finds binaries without hardening or an ldconfig call"
  fi
  echo "lintian: $(grep -c '^E:' "$scratch/lintian.log") errors, $(grep -c '^W:' "$scratch/lintian.log") warnings"
  grep -E '^(E|W):' "$scratch/lintian.log" | sort | uniq || true
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

echo "packages: ok ($(ls "$scratch/out" | tr '\n' ' '))"

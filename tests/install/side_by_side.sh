#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Qt 5 and the Qt 6 packages in one root: this build's packages are made with CPack, the other
# Qt build's are those its debian_packages test made (CPack there would first rebuild that
# tree), no file belongs to two packages, dpkg installs all of them into one fresh root
# (its own database, dependencies outside the root not checked), and there each minimal host,
# built against its own SDK, runs on its own plug-in and refuses the other; both designer-hosts
# run the example workspace with the one set of sample algorithms.
# Usage: side_by_side.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR OTHER_BUILD_DIR [extra compiler flags]
# Ends with 77 (ctest: skipped), saying why, when the other build or its packages are missing.
set -euo pipefail
build="$1" src="$2" scratch="$3" other="$4" flags="${5:-}"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
source "$(dirname "$0")/layout.sh"
[ -f "$other/CMakeCache.txt" ] || skip "no build of the other Qt at $other (configure and build it there)"
rm -rf "$scratch" && mkdir -p "$scratch"

# The names of each build by Qt major (name_5, name_6, ...) and its packages in out-5, out-6.
build_names "$other"
declare "name_$qt=$name" "package_$qt=$cmake_package" "suffix_$qt=$suffix"
other_version=$version
other_out="$other/scratch/packages/out"
compgen -G "$other_out/${name}_${version}_*.deb" > /dev/null \
  || skip "no packages of the other build in $other_out (run its debian_packages test first)"
# Copied: that test empties its folder when it starts again.
mkdir -p "$scratch/out-$qt" && cp "$other_out"/*.deb "$scratch/out-$qt/"
build_names "$build"
declare "name_$qt=$name" "package_$qt=$cmake_package" "suffix_$qt=$suffix"
[ "$version" = "$other_version" ] || skip "the other build is of version $other_version, this one of $version"
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out-$qt" > "$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
[ -n "${name_5:-}" ] && [ -n "${name_6:-}" ] || fail "$build and $other are not one Qt 5 and one Qt 6 build"
debs=()
for q in 5 6; do
  n="name_$q"
  for p in "${!n}" "${!n}-dev" "${!n}-host"; do debs+=("$scratch/out-$q/${p}_${version}_"*.deb); done
done
# The sample algorithms come from either build as the same package; this build's is installed.
debs+=("$scratch/out-$qt/rkdesigner-algorithms_${version}_"*.deb)
for d in "${debs[@]}"; do [ -f "$d" ] || fail "missing package $d"; done

# No path is in two packages.
for d in "${debs[@]}"; do
  dpkg-deb -c "$d" | grep -v '^d' | awk '{ print $6 }' | sed "s|\$| $(dpkg-deb -f "$d" Package)|"
done | sort > "$scratch/files.txt"
awk '{ print $1 }' "$scratch/files.txt" | uniq -d > "$scratch/shared.txt"
if [ -s "$scratch/shared.txt" ]; then
  grep -Ff "$scratch/shared.txt" "$scratch/files.txt"
  fail "files in more than one package"
fi

# dpkg into a fresh root: it refuses a file that another installed package owns.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
if [ "$(id -u)" -eq 0 ]; then
  dpkg --root="$root" --force-depends --log=/dev/null -i "${debs[@]}" > "$scratch/dpkg.log" 2>&1 \
    || { cat "$scratch/dpkg.log"; fail "dpkg did not install the Qt 5 and Qt 6 packages side by side"; }
  for d in "${debs[@]}"; do
    p=$(dpkg-deb -f "$d" Package)
    grep -qx "Status: install ok installed" <<< "$(dpkg --root="$root" -s "$p" 2> /dev/null)" || fail "dpkg did not install $p"
  done
  echo "dpkg installed $(echo "${debs[@]##*/}") into one root"
else
  echo "SKIPPED part: dpkg install into a fresh root needs root (uid $(id -u)); the packages are unpacked instead"
  for d in "${debs[@]}"; do dpkg -x "$d" "$root"; done
fi
# A clean Debian chroot (debootstrap) would also pull in Qt 5, Qt 6 and OpenCV, minutes of downloads:
# the programs below run on the machine's own libraries instead.

# Each minimal host on its own plug-in and on the other's.
for q in 5 6; do
  p="package_$q"
  cmake -S "$src/examples/minimal-host" -B "$scratch/example-$q" -DCMAKE_PREFIX_PATH="$root/usr" \
    -DRK_SDK_PACKAGE="${!p}" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    > "$scratch/example-$q.log" 2>&1 && cmake --build "$scratch/example-$q" >> "$scratch/example-$q.log" 2>&1 \
    || { cat "$scratch/example-$q.log"; fail "the minimal host does not build against ${!p}"; }
done
for q in 5 6; do
  o=$((q == 5 ? 6 : 5))
  n="name_$o"
  out=$(env -u RKDESIGNER_LIBRARY QT_QPA_PLATFORM=offscreen "$scratch/example-$q/minimal-host" --check) \
    || { echo "$out"; fail "the Qt $q minimal host on its own plug-in"; }
  [ "$out" = "designer shown: yes, task listed: yes" ] || fail "the Qt $q minimal host: $out"
  status=0
  env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    RKDESIGNER_LIBRARY="$root/usr/$libdir/${!n}/lib${!n}.so" "$scratch/example-$q/minimal-host" --check \
    > "$scratch/other-$q.txt" 2>&1 || status=$?
  [ "$status" -eq 2 ] && grep -q "refusing the designer" "$scratch/other-$q.txt" \
    || { cat "$scratch/other-$q.txt"; fail "the Qt $q minimal host did not refuse the Qt $o plug-in (exit $status)"; }
  echo "Qt $q minimal host: its own plug-in shown, the Qt $o plug-in refused"
done

# Both reference hosts run the example inspection with the shared sample algorithms.
for q in 5 6; do
  s="suffix_$q" n="name_$q"
  ws="$scratch/workspace-$q"
  cp -R "$root/usr/share/${!n}/workspace" "$ws"
  env -u RKDESIGNER_LIBRARY -u RKHOST_ALGORITHM_PATH -u RKHOST_CAMERA_BACKEND_DIR QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/designer-host${!s}" run --workspace "$ws" > "$scratch/run-$q.log" 2>&1 \
    || { cat "$scratch/run-$q.log"; fail "designer-host${!s} run"; }
  grep -q '"ok":true' "$scratch/run-$q.log" && ! grep -q '"ok":false' "$scratch/run-$q.log" \
    || { cat "$scratch/run-$q.log"; fail "designer-host${!s} did not run every task"; }
done
echo "side by side: ok"

# SPDX-License-Identifier: Apache-2.0
# Checks of an installed tree's library layout, shared by installed_sdk.sh and packages.sh.
# Sourced; the caller defines fail().

# The installed names of a build (BUILD_DIR): qt (5 or 6), suffix ("" or -qt6), name (rkdesigner or
# rkdesigner-qt6: the plug-in lib$name.so, the private folder LIBDIR/$name, share/$name),
# cmake_package (RkDesigner or RkDesignerQt6), include (the SDK's include folder), libdir, version.
build_names() {
  local cache="$1/CMakeCache.txt"
  qt=$(sed -n 's/^RK_QT_MAJOR:STRING=//p' "$cache")
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$cache")
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")-1
  case "$qt" in
    5) suffix="" cmake_package=RkDesigner include=include ;;
    6) suffix=-qt6 cmake_package=RkDesignerQt6 include=include/rkdesigner-qt6 ;;
    *) fail "no Qt major version in $cache" ;;
  esac
  name=rkdesigner$suffix
}

# The public library folder ROOT/LIBDIR holds no unversioned shared object: the plug-in, the host
# library and the modules belong in the private folder LIBDIR/rkdesigner (LIBDIR/rkdesigner-qt6).
check_public_libdir() {
  local root="$1" libdir="$2" found
  found=$(find "$root/$libdir" -maxdepth 1 \( -type f -o -type l \) -name '*.so' 2> /dev/null | sed "s|^$root/||")
  [ -z "$found" ] || fail "unversioned shared objects in the public library folder: $(tr '\n' ' ' <<< "$found")"
}

# Every RPATH/RUNPATH of an ELF file under ROOT is relative to the file ($ORIGIN), and that of each
# program under ROOT/bin leads to the private folder ROOT/LIBDIR/PRIVATE (default rkdesigner).
check_runpaths() {
  local root="$1" libdir="$2" folder="${3:-rkdesigner}" file paths entry
  while IFS= read -r file; do
    [ "$(od -An -c -N4 "$file" | tr -d ' ')" = '177ELF' ] || continue
    paths=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    for entry in ${paths//:/ }; do
      case "$entry" in
        '$ORIGIN' | '$ORIGIN/'*) ;;
        *) fail "${file#"$root"/} has a search path outside the tree: $entry" ;;
      esac
    done
    if [ "${file#"$root"/bin/}" != "$file" ]; then
      local private want=""
      private=$(realpath -m "$root/$libdir/$folder")
      for entry in ${paths//:/ }; do
        [ "$(realpath -m "${entry/\$ORIGIN/$root/bin}")" = "$private" ] && want=yes
      done
      [ -n "$want" ] || fail "${file#"$root"/} does not search the private library folder: '$paths'"
    fi
  done < <(find "$root" -type f)
}

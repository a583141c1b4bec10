# SPDX-License-Identifier: Apache-2.0
# Checks of an installed tree's library layout, shared by installed_sdk.sh and packages.sh.
# Sourced; the caller defines fail().

# The public library folder ROOT/LIBDIR holds no unversioned shared object: the plug-in, the host
# library and the modules belong in the private folder LIBDIR/rkdesigner.
check_public_libdir() {
  local root="$1" libdir="$2" found
  found=$(find "$root/$libdir" -maxdepth 1 \( -type f -o -type l \) -name '*.so' 2> /dev/null | sed "s|^$root/||")
  [ -z "$found" ] || fail "unversioned shared objects in the public library folder: $(tr '\n' ' ' <<< "$found")"
}

# Every RPATH/RUNPATH of an ELF file under ROOT is relative to the file ($ORIGIN), and that of each
# program under ROOT/bin leads to the private folder ROOT/LIBDIR/rkdesigner.
check_runpaths() {
  local root="$1" libdir="$2" file paths entry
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
      private=$(realpath -m "$root/$libdir/rkdesigner")
      for entry in ${paths//:/ }; do
        [ "$(realpath -m "${entry/\$ORIGIN/$root/bin}")" = "$private" ] && want=yes
      done
      [ -n "$want" ] || fail "${file#"$root"/} does not search the private library folder: '$paths'"
    fi
  done < <(find "$root" -type f)
}

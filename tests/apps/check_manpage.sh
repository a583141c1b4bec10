#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The manual page names the options designer-host --help prints, no more and no fewer, for the
# designer itself and for the commands run and validate.
# Usage: check_manpage.sh DESIGNER_HOST MANPAGE
set -euo pipefail
host=$1 page=$2
status=0
# Long options of a help text, one a line, sorted; the commands' help and version left out.
help_options() {
  local filter=$1
  shift
  QT_QPA_PLATFORM=offscreen "$host" "$@" --help | grep -oE '^ +(-[a-zA-Z?], )?--[a-z-]+' \
    | grep -oE -- '--[a-z-]+' | grep -vE "$filter" | sort -u
}
# Long options of the items of one section of the page.
page_options() {
  awk -v section="$1" '/^\.SH /{ on = ($0 == ".SH " section) } on && /^\.B[IR]? /' "$page" \
    | sed 's/\\-/-/g' | grep -oE -- '--[a-z-]+' | sort -u
}
compare() {
  local what=$1
  if ! diff -u --label "--help of $what" --label "$page ($2)" <(help_options "${@:3}") <(page_options "$2"); then
    echo "FAIL: the options of $what differ between --help and the manual page" >&2
    status=1
  fi
}
compare designer-host OPTIONS '^$'
compare "designer-host run" '"OPTIONS OF RUN"' '^--(help|help-all|version)$' run
compare "designer-host validate" '"OPTIONS OF VALIDATE"' '^--(help|help-all|version)$' validate
[ $status -eq 0 ] && echo "manual page: the options agree with --help"
exit $status

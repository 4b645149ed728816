#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Every text of the window has its translation in each .ts file: lupdate,
# run over the sources into a copy, finds nothing new and nothing gone.
# Usage: translations_complete_test.sh LUPDATE SOURCE_DIR TS_FILE...
set -eu
lupdate=$1
src=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$@"; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  "$lupdate" -silent -I "$src" -no-obsolete -locations none \
    "$src/app" "$src/pages" "$src/views" -ts "$copy"
  if grep -n -A0 -B2 -E 'type="(unfinished|vanished|obsolete)"' "$copy" >&2; then
    echo "$ts: the texts above have no finished translation" >&2
    echo "(bring it up to date: cmake --build --preset default --target pelmar_ui_lupdate)" >&2
    status=1
  fi
done
exit $status

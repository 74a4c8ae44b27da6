#!/bin/sh
# Runs the example plot program as `make demo` does, from a folder of its
# own with none of the engine's folder variables set: the stroke fonts of
# its stroke-text lines (the Greek letters among them) must be found without
# VNPATH, so the run writes no error line, and Ghostscript renders the page.
#   example_plot_page.sh <vn_plot_page program>
set -u
program=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-example-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
cd "$tmp" || exit 1
env -i HOME="$tmp" PATH=/usr/bin:/bin "$program" >"$tmp/out" 2>&1
status=$?
cat "$tmp/out"
[ "$status" -eq 0 ] || { echo "FAILED: status $status"; exit 1; }
if grep -q -e '\*\*\* ERROR' -e 'DOES NOT EXIST' "$tmp/out"; then echo "FAILED: errors in the run"; exit 1; fi
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage plot_page.ps >"$tmp/gs" 2>&1 ||
  { cat "$tmp/gs"; echo "FAILED: Ghostscript cannot render plot_page.ps"; exit 1; }
echo "plot_page.ps written with its stroke fonts and rendered"

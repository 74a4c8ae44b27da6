#!/bin/sh
# Runs what the README shows, as a user would run it from an installed
# tree: the console session of its "vn-session" block fed to the installed
# `vn` in an empty folder (no error line, and the diagram files it names
# written), and its C and Python programs built and run against the
# installed library, each printing the line the README says it prints.
#   readme_examples.sh <cmake> <build folder> <source folder> <C compiler> <python3> [<ASan runtime>]
# A sanitizer build gives its ASan runtime, which the Python interpreter
# must load first to load the library.
set -u
cmake=$1
build=$2
source=$3
cc=$4
python=$5
asan=${6:-}
readme=$source/README.md
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-readme-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
prefix=$tmp/prefix

fail() {
  echo "FAILED: $*"
  exit 1
}

# The text between a line "```<kind>" and the next line "```".
block() {
  awk -v kind="$1" '$0 == "```" kind { on = 1; next } on && $0 == "```" { exit } on { print }' "$readme"
}

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install"; }

mkdir "$tmp/work"
block vn-session >"$tmp/session.vnm"
[ -s "$tmp/session.vnm" ] || fail "no vn-session block in the README"
(cd "$tmp/work" && env -i HOME="$tmp/work" VNTESTPATH="$tmp/" PATH=/usr/bin:/bin \
   "$prefix/bin/vn" <"$tmp/session.vnm" >"$tmp/session.out" 2>&1) ||
  { cat "$tmp/session.out"; fail "vn ended with an error status"; }
if grep -i -n 'error' "$tmp/session.out"; then
  cat "$tmp/session.out"
  fail "the session printed an error line"
fi
for f in $(sed -n 's/^\(PLOT_DIAGRAM\) \([^ ]*\).*/\2/p; s/^DUMP_DIAGRAM \([a-z]*\) [A-Z]* \([^ ]*\)$/\2.\1/p' "$tmp/session.vnm"); do
  [ -s "$tmp/work/$f" ] || { cat "$tmp/session.out"; fail "the session did not write $f"; }
  echo "session wrote $f"
done
for line in "GM=-48456.949" "MU(NI)=-47434.286" "Phase region boundary   1 at:"; do
  grep -q -F "$line" "$tmp/session.out" || { cat "$tmp/session.out"; fail "no '$line' in the session"; }
done

expected=$(sed -n 's/.*It prints `\([^`]*\)`.*/\1/p' "$readme")
[ -n "$expected" ] || fail "the README names no printed line"
pc=$(find "$prefix" -name vn.pc)
[ -n "$pc" ] || fail "vn.pc not installed"
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
block c >"$tmp/program.c"
# shellcheck disable=SC2046
"$cc" -std=c11 -Wall -Wextra -Werror "$tmp/program.c" -o "$tmp/program" $(pkg-config --cflags --libs vn) -lm ||
  fail "the README's C program does not build"
got=$(VNPATH="$prefix/share/vn" "$tmp/program") || fail "the C program: $got"
[ "$got" = "$expected" ] || fail "the C program printed '$got', the README says '$expected'"
echo "C: $got"

block python >"$tmp/program.py"
library=$(find "$prefix" -name libvn.so | head -n 1)
if [ -n "$asan" ]; then
  got=$(VNPATH="$prefix/share/vn" LD_PRELOAD="$asan" ASAN_OPTIONS=detect_leaks=0 "$python" "$tmp/program.py" "$library")
else
  got=$(VNPATH="$prefix/share/vn" "$python" "$tmp/program.py" "$library")
fi || fail "the Python program: $got"
[ "$got" = "$expected" ] || fail "the Python program printed '$got', the README says '$expected'"
echo "Python: $got"
echo "README examples checked"

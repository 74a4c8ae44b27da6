#!/bin/sh
# Installs the build into a temporary prefix and runs the installed console
# host from an unrelated folder with none of its folder variables set
# (VNPATH, VN23A_HOME; only HOME, PATH and the log folder VNTESTPATH): it
# must find libvn.so, its help files and its bundled database in the
# installed tree. A program of a build folder outside the source tree
# (here the built one, copied out) finds them in the source tree. The C
# program of the programming interface compiles against the installed
# header alone.
#   installed_host.sh <cmake> <build folder> <source folder> <C compiler>
set -u
cmake=$1
build=$2
source=$3
cc=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-install-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
prefix=$tmp/prefix

fail() {
  echo "FAILED: $*"
  [ -f "$tmp/out" ] && cat "$tmp/out"
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install"; }
for f in bin/vn include/vn/support/support.hpp include/vn/api/api.hpp include/vn/api/vn_kz.h \
         share/vn/help/sysmon.hlp share/vn/help/tdb.hlp share/vn/help/rova3.hlp \
         share/vn/data/vn_initd.tdb share/vn/data/cuni.tdb share/vn/data/fonts/GOTHEN.FON; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
[ -n "$(find "$prefix" -name libvn.so)" ] || fail "libvn.so not installed"
"$cc" -std=c11 -Wall -Wextra -Werror -fsyntax-only -I "$prefix/include/vn" \
  "$source/tests/api/programs/cuni_from_c.c" >"$tmp/cc.log" 2>&1 ||
  { cat "$tmp/cc.log"; fail "the C program does not compile against the installed header"; }

# The host falls back on the source tree it was built from: the database
# module names the folder it reads, and the installed help file is marked
# (same record length) so that the output shows which one was read.
sed -i 's/^SET_ECHO shows each/SET_ECHO SHOWS EACH/' "$prefix/share/vn/help/sysmon.hlp"

mkdir "$tmp/work"
cd "$tmp/work" || exit 1
run() {
  env -i HOME="$tmp/work" VNTESTPATH="$tmp/" PATH=/usr/bin:/bin "$1" >"$tmp/out" 2>&1 <<'INPUT'
HELP SET_ECHO
GOTO_MODULE TDB
HELP DEFINE_ELEMENTS
BACK
EXIT
INPUT
  status=$?
  [ "$status" -eq 0 ] || fail "$1 ended with status $status"
  if grep -q -e '\*\*\* ERROR' -e 'DOES NOT EXIST' "$tmp/out"; then fail "errors in the session"; fi
  grep -q '^ DEFINE_ELEMENTS selects the elements' "$tmp/out" || fail "TDB help not shown"
}

mkdir "$tmp/elsewhere"
cp "$build/host/vn" "$tmp/elsewhere/vn" || fail "no host program in $build/host"
run "$tmp/elsewhere/vn"
grep -qxF "Database folder: $source/data" "$tmp/out" || fail "source tree not found"

run "$prefix/bin/vn"
grep -q '^ SET_ECHO SHOWS EACH command line' "$tmp/out" || fail "installed help not shown"
grep -qxF "Database folder: $prefix/share/vn/data" "$tmp/out" ||
  fail "installed database folder not used"
grep -q 'Current database: Cu-Ni example database' "$tmp/out" || fail "bundled database not opened"
echo "help and databases found under $prefix and in $source"

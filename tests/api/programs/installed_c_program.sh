#!/bin/sh
# Builds the C program on the programming interface as a user would, from
# an installed tree alone: the build is installed into a temporary prefix,
# the program compiled with `cc $(pkg-config --cflags --libs vn)` and run
# with the rest of the arguments.
#   installed_c_program.sh <cmake> <build folder> <C compiler> <program.c> <arguments...>
set -u
cmake=$1
build=$2
cc=$3
program=$4
shift 4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-program-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
prefix=$tmp/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "FAILED: cmake --install"; exit 1; }
pc=$(find "$prefix" -name vn.pc)
[ -n "$pc" ] || { echo "FAILED: vn.pc not installed"; exit 1; }
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
flags=$(pkg-config --cflags --libs vn) || { echo "FAILED: pkg-config vn"; exit 1; }
case "$flags" in
  *"$build"*) echo "FAILED: pkg-config points into the build folder: $flags"; exit 1 ;;
esac
# shellcheck disable=SC2086
"$cc" -std=c11 -Wall -Wextra -Werror "$program" -o "$tmp/program" $flags -lm ||
  { echo "FAILED: the program does not build against the installed tree"; exit 1; }
"$tmp/program" "$@"

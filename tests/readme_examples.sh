#!/bin/sh
# Runs what the README shows, as a user would run it from an installed
# tree: the console session of its "vn-session" block fed to the installed
# `vn` in an empty folder (no error line, and the diagram files it names
# written), and its C and Python programs built and run against the
# installed library, each printing the line the README says it prints.
# Each console session runs a second time in the folder of its first run
# and must print the same lines.
#   readme_examples.sh <cmake> <build folder> <source folder> <C compiler> <python3> <comparator> [<ASan runtime>]
# Printed numbers are compared with the README's within rounding by the
# comparator (vn_rounding_compare). A sanitizer build gives its ASan
# runtime, which the Python interpreter must load first to load the library.
set -u
cmake=$1
build=$2
source=$3
cc=$4
python=$5
compare=$6
asan=${7:-}
readme=$source/README.md
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-readme-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
prefix=$tmp/prefix
# Every run below writes its log file into the temporary folder, so that
# nothing is left behind in the system's temporary folder.
VNTESTPATH="$tmp/"
export VNTESTPATH

fail() {
  echo "FAILED: $*"
  exit 1
}

# What a session prints, less what changes from run to run by design: the
# prompts that stand before an answered question, the log file's and the
# private temporary folder's names, CPU times, blank lines, and the
# warning that SAVE_WORKSPACES writes when its file already holds results.
comparable() {
  sed -E -e 's/^(([A-Z][A-Z0-9_-]*)(:|>) *)+//' -e 's|/[^ ]*/vn-[A-Za-z0-9]+/|TMP/|g' \
    -e '/Log file:/d' -e '/CPU time/d' \
    -e '/This file contains results from a previous/d' -e '/The SAVE command will save the current/d' \
    -e '/the results from the previous/d' -e '/^ *$/d' "$1"
}

# A session run again in the folder of its first run (its files there)
# prints what the first run printed, within rounding (so no error line the
# first run had not): every question that an existing file raises is
# answered on its command line.
run_again() {
  folder=$1 session=$2 first=$3 what=$4
  (cd "$folder" && env -i HOME="$folder" VNTESTPATH="$tmp/" PATH=/usr/bin:/bin \
     "$prefix/bin/vn" <"$session" >"$first.again" 2>&1) ||
    { cat "$first.again"; fail "vn ended with an error status on $what run again"; }
  "$compare" same "$(comparable "$first")" "$(comparable "$first.again")" ||
    fail "$what run again in the same folder printed other lines than its first run"
  echo "$what run again in its folder: the same lines"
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
  "$compare" holds "$tmp/session.out" "$line" || { cat "$tmp/session.out"; fail "no '$line' in the session"; }
done
run_again "$tmp/work" "$tmp/session.vnm" "$tmp/session.out" "the session"

# The diffusion session of its "vn-diffusion-session" block, which is the
# text of examples/couple.vnm (make demo runs that file), fed to the
# installed `vn` in an empty folder holding the example's mobility
# database: no error line, the profile page, its image and the table
# written, the run to its end time, and the table's profile holding the
# B the couple started with: a mean X(B) of 0.199 (the grid point at the
# step lies a rounding below 5E-5, on the side of 0.1).
block vn-diffusion-session >"$tmp/couple.vnm"
cmp -s "$tmp/couple.vnm" "$source/examples/couple.vnm" ||
  fail "the README's vn-diffusion-session block is not examples/couple.vnm"
mkdir "$tmp/couple"
cp "$source/examples/ab_mobility.tdb" "$tmp/couple/"
(cd "$tmp/couple" && env -i HOME="$tmp/couple" VNTESTPATH="$tmp/" PATH=/usr/bin:/bin \
   "$prefix/bin/vn" <"$tmp/couple.vnm" >"$tmp/couple.out" 2>&1) ||
  { cat "$tmp/couple.out"; fail "vn ended with an error status on the diffusion session"; }
if grep -i -n 'error' "$tmp/couple.out"; then
  cat "$tmp/couple.out"
  fail "the diffusion session printed an error line"
fi
for f in couple_profiles.ps couple_profiles.png couple_profiles.tab couple.VOK; do
  [ -s "$tmp/couple/$f" ] || { cat "$tmp/couple.out"; fail "the diffusion session did not write $f"; }
  echo "diffusion session wrote $f"
done
grep -q -F "TIMESTEP AT   100000.000000000 SELECTED" "$tmp/couple.out" ||
  { cat "$tmp/couple.out"; fail "the diffusion run did not reach 1E5 s"; }
balance=$(awk '$1 ~ /^[0-9.E+-]+$/ && NF == 2 { if (n) s += ($1 - x) * ($2 + y) / 2; x = $1; y = $2; n++ }
               END { printf "%d %.6f", n, s / x }' "$tmp/couple/couple_profiles.tab")
case $balance in
  "101 0.1989"*|"101 0.1990"*) echo "diffusion table: points and mean X(ALPHA,B) $balance" ;;
  *) cat "$tmp/couple/couple_profiles.tab"; fail "the diffusion table (points, mean X(ALPHA,B)): $balance" ;;
esac
cp "$tmp/couple/couple_profiles.tab" "$tmp/couple_profiles.first.tab"
run_again "$tmp/couple" "$tmp/couple.vnm" "$tmp/couple.out" "the diffusion session"
"$compare" same "$(cat "$tmp/couple_profiles.first.tab")" "$(cat "$tmp/couple/couple_profiles.tab")" ||
  fail "the diffusion session run again wrote another table"

# The demo's session (examples/demo.vnm, which make demo runs), twice in
# one folder as a user runs make demo again.
mkdir "$tmp/demo"
cp "$source/examples/demo.vnm" "$tmp/demo/"
(cd "$tmp/demo" && env -i HOME="$tmp/demo" VNTESTPATH="$tmp/" PATH=/usr/bin:/bin \
   "$prefix/bin/vn" <"$tmp/demo/demo.vnm" >"$tmp/demo.out" 2>&1) ||
  { cat "$tmp/demo.out"; fail "vn ended with an error status on examples/demo.vnm"; }
if grep -v 'STOP_ON_ERROR' "$tmp/demo.out" | grep -i -n 'error'; then
  cat "$tmp/demo.out"
  fail "examples/demo.vnm printed an error line"
fi
[ -s "$tmp/demo/cuni_map.ps" ] || { cat "$tmp/demo.out"; fail "examples/demo.vnm did not write cuni_map.ps"; }
run_again "$tmp/demo" "$tmp/demo/demo.vnm" "$tmp/demo.out" "examples/demo.vnm"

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
"$compare" same "$expected" "$got" || fail "the C program printed '$got', the README says '$expected'"
echo "C: $got"

block python >"$tmp/program.py"
library=$(find "$prefix" -name libvn.so | head -n 1)
if [ -n "$asan" ]; then
  got=$(VNPATH="$prefix/share/vn" LD_PRELOAD="$asan" ASAN_OPTIONS=detect_leaks=0 "$python" "$tmp/program.py" "$library")
else
  got=$(VNPATH="$prefix/share/vn" "$python" "$tmp/program.py" "$library")
fi || fail "the Python program: $got"
"$compare" same "$expected" "$got" || fail "the Python program printed '$got', the README says '$expected'"
echo "Python: $got"

# The commands of the README's "sh" block as a newcomer types them, in an
# empty folder holding only the two programs, with the README's prefix
# /opt/vn standing for the installed tree. A sanitizer build's Python must
# load the ASan runtime first: a python3 in front on the PATH does so.
newcomer=$tmp/newcomer
mkdir "$newcomer" "$tmp/bin"
block c >"$newcomer/prog.c"
block python >"$newcomer/prog.py"
block sh | sed "s|/opt/vn|$prefix|g" >"$tmp/commands.sh"
[ -s "$tmp/commands.sh" ] || fail "no sh block in the README"
if [ -n "$asan" ]; then
  printf '#!/bin/sh\nLD_PRELOAD=%s ASAN_OPTIONS=detect_leaks=0 exec %s "$@"\n' "$asan" "$python" >"$tmp/bin/python3"
else
  printf '#!/bin/sh\nexec %s "$@"\n' "$python" >"$tmp/bin/python3"
fi
chmod +x "$tmp/bin/python3"
ccdir=$(dirname "$(command -v "$cc")")
(cd "$newcomer" && env -i HOME="$newcomer" VNTESTPATH="$tmp/" PATH="$tmp/bin:$ccdir:/usr/bin:/bin" sh -e "$tmp/commands.sh") \
  >"$tmp/commands.out" 2>&1 || { cat "$tmp/commands.out"; fail "the README's commands"; }
printed=0
while IFS= read -r out_line; do
  "$compare" same "$expected" "$out_line" 2>/dev/null && printed=$((printed + 1))
done <"$tmp/commands.out"
[ "$printed" = 2 ] ||
  { cat "$tmp/commands.out"; fail "the README's commands did not print '$expected' twice"; }
echo "commands: both programs printed '$expected'"
# Without VNPATH the C program names the call that found no database.
got=$(cd "$newcomer" && env -i VNTESTPATH="$tmp/" PATH=/usr/bin:/bin ./prog) && fail "the C program ran without VNPATH: $got"
case $got in
  kz_opdb:*) echo "without VNPATH: $got" ;;
  *) fail "the C program without VNPATH printed '$got'" ;;
esac

# The installed example databases that the README names read unmodified.
for db in $(grep -o '`[a-z_]*\.tdb`' "$readme" | tr -d '`' | sort -u); do
  [ -s "$prefix/share/vn/data/$db" ] || fail "$db is not installed"
done
printf 'GOTO_MODULE TDB\nSWITCH_DATABASE USER VN_DATA/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\nEXIT\n' |
  (cd "$newcomer" && env -i HOME="$newcomer" VNTESTPATH="$tmp/" PATH=/usr/bin:/bin "$prefix/bin/vn") \
  >"$tmp/pbsn.out" 2>&1 || { cat "$tmp/pbsn.out"; fail "vn on VN_DATA/pbsn.tdb"; }
if grep -i -n 'error' "$tmp/pbsn.out" || ! grep -q -e "-OK-" "$tmp/pbsn.out"; then
  cat "$tmp/pbsn.out"
  fail "the installed pbsn.tdb did not read"
fi
echo "README examples checked"

#!/bin/sh
# Runs the Al3Sc example program as `make demo` does, from a folder of its
# own with VNPATH naming the source tree (its data/ holds ALSCZR), then checks its end state against an equilibrium of
# the same alloy computed here at the vn prompt: the volume fraction within
# 1 % of the equilibrium Al3Sc fraction (matrix and precipitate have one
# molar volume), the Sc of matrix and particles that of the alloy to 1e-10,
# the newest stored record at the end time.
# The EXP files it writes are drawn as make demo draws them, twice in the
# same folder.
#   example_alsc.sh <precipitation program> <vn host> <plot macro> [end time]
set -u
program=$1
host=$2
macro=$3
end=${4:-1e7}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-alsc-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
cd "$tmp" || exit 1
VNTESTPATH="$tmp/"
export VNTESTPATH

fail() {
  echo "FAILED: $*"
  exit 1
}

"$program" "$end" >out 2>&1
status=$?
cat out
[ "$status" -eq 0 ] || fail "status $status"
for f in alsc_precipitation.tab alsc_radius.exp alsc_density.exp alsc_fraction.exp; do
  [ -s "$f" ] || fail "$f not written"
done
# One row a stored record: the number density, mean radius and volume
# fraction grow from the first row on.
rows=$(grep -c -v '^#' alsc_precipitation.tab)
[ "$rows" -gt 50 ] || fail "only $rows rows in the table"

printf '%s\n' 'GOTO_MODULE TDB' 'SWITCH_DATABASE ALSCZR' 'DEFINE_ELEMENTS AL SC VA' 'GET_DATA' \
  'GOTO_MODULE ROVA3' 'SET_CONDITION T=673.15 P=101325 N=1 X(SC)=0.002' 'COMPUTE_EQUILIBRIUM' \
  'SHOW_VALUE NP(AL3SC)' 'EXIT' | "$host" >equilibrium 2>&1
equilibrium=$(sed -n 's/.*NP(AL3SC)=\([0-9.E+-]*\).*/\1/p' equilibrium | tail -1)
[ -n "$equilibrium" ] || { cat equilibrium; fail "no equilibrium fraction of AL3SC"; }
# The end state is the newest stored record, at the end time of the run.
stored_end=$(sed -n 's/^records: [0-9]*, end time: \([0-9.e+-]*\) s$/\1/p' out)
awk -v s="$stored_end" -v e="$end" 'BEGIN { d = s - e; if (d < 0) d = -d; exit !(s != "" && d <= 1e-9 * e) }' ||
  fail "newest stored record at $stored_end s, the run's end at $end s"
fraction=$(sed -n 's/^end volume fraction: //p' out)
balance=$(sed -n 's/^Sc balance: //p' out)
echo "equilibrium fraction of AL3SC: $equilibrium"
awk -v f="$fraction" -v e="$equilibrium" -v b="$balance" 'BEGIN {
  if (e <= 0 || f == "" || b == "") exit 1
  d = (f - e) / e; if (d < 0) d = -d
  if (b < 0) b = -b
  exit !(d < 0.01 && b < 1e-10)
}' || fail "end volume fraction $fraction against $equilibrium, Sc balance $balance"

"$host" <"$macro" >plots 2>&1 || { cat plots; fail "drawing the EXP files"; }
if grep -q -e '\*\*\* ERROR' plots; then cat plots; fail "errors drawing the EXP files"; fi
for f in alsc_fraction alsc_radius alsc_density; do
  [ -s "$f.ps" ] && [ -s "$f.png" ] || { cat plots; fail "$f.ps or $f.png not written"; }
done
# Drawn again in the same folder, over the pages of the first run: the
# same lines, no question about the files already there.
"$host" <"$macro" >plots.again 2>&1 || { cat plots.again; fail "drawing the EXP files again"; }
grep -v -e 'Log file:' plots >plots.first
grep -v -e 'Log file:' plots.again >plots.second
cmp -s plots.first plots.second || { diff plots.first plots.second; fail "the pages drawn again printed other lines"; }
echo "Al3Sc example checked"

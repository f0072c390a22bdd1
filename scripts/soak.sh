#!/usr/bin/env bash
# The soak: the bot plays N levels headless in a fresh data folder, then the run is judged.
# usage: scripts/soak.sh [N] [PRESET]     (default: 1000 levels, the release build)
#
# It fails when the game wrote an error line (a hook that threw, a failed save, a sanitizer report:
# any line of its log other than the game's three diagnostics, "SHARK BITED", a shark's just-ate
# flag "True"/"False" and the drawn position of a random hat, a whole number), when the saved progress does not match the trace (the level counter is one
# more than the levels won, the last level index is the template played last), or when a level
# was failed (the bot wins every level). It prints the time per level and the peak resident size.
set -euo pipefail
cd "$(dirname "$0")/.."

levels=${1:-1000}
preset=${2:-release}
bin="build/$preset/app/keltrona"
[ -x "$bin" ] || bash scripts/setup.sh "$preset"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The peak resident size comes from GNU time (Debian package "time") when it is there.
timing=()
if [ -x /usr/bin/time ]; then timing=(/usr/bin/time -v -o "$work/time.txt"); fi
start=$(date +%s.%N)
status=0
"${timing[@]}" "$bin" --headless --autoplay --levels "$levels" --data-dir "$work/data" --trace "$work/trace.jsonl" \
  >"$work/out.txt" 2>"$work/err.txt" || status=$?
end=$(date +%s.%N)
cat "$work/out.txt"

fail() {
  echo "soak: $*" >&2
  exit 1
}
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; fail "the run exited with $status"; }
grep -Ev '^(SHARK BITED|True|False|-?[0-9]+)$' "$work/err.txt" >"$work/errors.txt" || true
if [ -s "$work/errors.txt" ]; then
  head -n 20 "$work/errors.txt" >&2
  fail "the run wrote $(wc -l <"$work/errors.txt") error line(s)"
fi
diagnostics=$(wc -l <"$work/err.txt")

won=$(grep -c '"event":"level_complete"' "$work/trace.jsonl" || true)
lost=$(grep -c '"event":"level_fail"' "$work/trace.jsonl" || true)
last=$(grep '"event":"level_start"' "$work/trace.jsonl" | tail -n 1 | grep -o '"template":[0-9]*' | cut -d: -f2)
"$bin" progress --data-dir "$work/data" >"$work/progress.json"
counter=$(grep -o '"levelCount": *[0-9]*' "$work/progress.json" | grep -o '[0-9]*$')
stored=$(grep -o '"lastLevelIndex": *[0-9]*' "$work/progress.json" | grep -o '[0-9]*$')

[ "$lost" -eq 0 ] || fail "$lost level(s) failed"
[ "$won" -eq "$levels" ] || fail "$won levels won, $levels asked for"
[ "$counter" -eq $((won + 1)) ] || fail "the save holds level $counter after $won wins"
[ "$stored" -eq "$last" ] || fail "the save holds last level index $stored; the trace played template $last last"

per_level=$(awk -v s="$start" -v e="$end" -v n="$levels" 'BEGIN { print (e - s) * 1000 / n }')
printf 'soak: %d levels won, save at level %d (last template %d), %d diagnostic lines, %.1f ms per level' \
  "$won" "$counter" "$stored" "$diagnostics" "$per_level"
if [ -f "$work/time.txt" ]; then
  peak=$(grep 'Maximum resident set size' "$work/time.txt" | grep -o '[0-9]*$')
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$work/time.txt")
  printf ' (%.1f ms of CPU), peak resident %.1f MiB' "$(awk -v c="$cpu" -v n="$levels" 'BEGIN { print c * 1000 / n }')" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
fi
echo

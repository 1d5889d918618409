#!/usr/bin/env bash
# The end-to-end journey through the real Quendel.exe: maps delivered by the
# map service stand-in, mission data typed in, files saved and opened again,
# a send to sixteen receiver simulators over pseudo-terminal pairs, and the
# end of the program. Prints the time of each step.
#   scripts/e2e.sh [--noisy [N]] [BUILD [PROGRAM]]
# Without BUILD it sets up and builds first. --noisy runs the journey a
# second time with every receiver's line spoiling N bytes per million both
# ways (100 by default) and checks that the sixteen sends then take longer,
# but at most 1.5 times as long.
# The program runs in a Wine prefix of its own beside it, where it meets
# only its own sixteen ports; the user's settings there start empty.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
noisy=""
if [ "${1:-}" = "--noisy" ]; then
  shift
  noisy=100
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then noisy=$1; shift; fi
fi
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  build=$("$root/scripts/build.sh" | tail -n 1) || { echo "e2e: build failed" >&2; exit 1; }
fi
program=${2:-$build/tests/e2e/e2e_journey.exe}
[ -f "$program" ] || { echo "e2e: $program is not built" >&2; exit 1; }

# One journey with the given spoiled bytes per million; its output in $log.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
journey() {
  local start=$(date +%s) rc
  QUENDEL_E2E_FLIP=$1 "$root/scripts/with-display" "$build" \
    "$root/tests/seriallink/with_serial_pair.sh" "$build" --own-prefix 241-256 201-216 9600 "$program" | tee "$log"
  rc=${PIPESTATUS[0]}
  echo "e2e: journey ($1 spoiled bytes per million) ended with $rc after $(( $(date +%s) - start )) s"
  return $rc
}
sends() { sed -n 's/.*sixteen sends took \([0-9.]*\) s.*/\1/p' "$log" | tail -n 1; }

journey 0 || exit 1
[ -n "$noisy" ] || exit 0
clean=$(sends)
journey "$noisy" || exit 1
spoiled=$(sends)
echo "e2e: sixteen sends took $clean s on clean lines, $spoiled s with $noisy spoiled bytes per million"
awk -v c="$clean" -v s="$spoiled" 'BEGIN { exit !(s > c && s <= 1.5 * c) }' ||
  { echo "e2e: the noisy sends are not within (1, 1.5] times the clean ones"; exit 1; }

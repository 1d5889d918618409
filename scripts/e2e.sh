#!/usr/bin/env bash
# The end-to-end journey through the real Quendel.exe: maps delivered by the
# map service stand-in, mission data typed in, files saved and opened again,
# a send to sixteen receiver simulators over pseudo-terminal pairs, and the
# end of the program. Prints the time of each step.
#   scripts/e2e.sh                     set up, build and run
#   scripts/e2e.sh BUILD [PROGRAM]     run in a build folder (as ctest does)
# The program runs in a Wine prefix of its own beside it, where it meets
# only its own sixteen ports; the user's settings there start empty.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  build=$("$root/scripts/build.sh" | tail -n 1) || { echo "e2e: build failed" >&2; exit 1; }
fi
program=${2:-$build/tests/e2e/e2e_journey.exe}
[ -f "$program" ] || { echo "e2e: $program is not built" >&2; exit 1; }

start=$(date +%s)
"$root/scripts/with-display" "$build" "$root/tests/seriallink/with_serial_pair.sh" "$build" --own-prefix 241-256 201-216 9600 "$program"
rc=$?
echo "e2e: journey ended with $rc after $(( $(date +%s) - start )) s"
exit $rc

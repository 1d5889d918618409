#!/usr/bin/env bash
# Link efficiency benchmark: maximum-size DATA frames from a parent through
# Porvex to the receiver simulator at 115200 baud over a pseudo-terminal
# pair, as a fraction of the line's character rate (goal 0.85).
#   scripts/bench-link.sh [FRAMES]      (1000 by default; about two minutes a setting)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$root/scripts/bench-build" seriallink_bench) || { echo "bench-link: build failed" >&2; exit 1; }

echo "== seriallink_bench"
"$root/scripts/with-display" "$build" "$root/tests/seriallink/with_serial_pair.sh" "$build" 61 62 115200 \
  "$build/bench/seriallink/seriallink_bench.exe" "$@" | tr -d '\r'

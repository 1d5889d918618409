#!/usr/bin/env bash
# Send benchmark: (a) one send's data phase at 115200 baud against the
# line's character rate at odd parity (goal 0.85), and (b) sixteen sends at
# once against that one send, measured in the same run (goal at most 1.07).
# Sixteen pseudo-terminal pairs with a receiver simulator each, in a prefix
# of the benchmark's own.
#   scripts/bench-transfer.sh [MAP KILOBYTES]   (240 by default; about two minutes)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$root/scripts/bench-build" transfer_bench) || { echo "bench-transfer: build failed" >&2; exit 1; }

echo "== transfer_bench"
# Sixteen sends wake up often: on a machine whose cores are all busy with
# other work, their waits in the run queue show in (b).
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$root/scripts/with-display" "$build" "$root/tests/seriallink/with_serial_pair.sh" "$build" --own-prefix 141-156 161-176 9600 \
  "$build/bench/transfer/transfer_bench.exe" "$@" | tr -d '\r'

#!/usr/bin/env bash
# Runs a Windows program against the receiver simulator over a
# pseudo-terminal pair mapped into the build's Wine prefix as two COM ports.
#   with_serial_pair.sh BUILD PORT SIMPORT BAUD PROGRAM [ARGS...]
# PORT and SIMPORT are numbers (COMn); the program finds them in
# QUENDEL_TEST_PORT and QUENDEL_TEST_SIM_PORT, the simulator's control name
# in QUENDEL_TEST_SIM. Its output is shown when it has ended.
set -u
build=$(cd "$1" && pwd); a=$2; b=$3; baud=$4; shift 4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run=$here/../../scripts/wine-run
export QUENDEL_BUILD=$build
prefix=$build/wineprefix
work=$(mktemp -d "$build/serial-pair.XXXXXX")
socat_pid=""; sim_pid=""
cleanup() {
  { [ -n "$sim_pid" ] && kill -9 "$sim_pid" && wait "$sim_pid"; } 2>/dev/null
  { [ -n "$socat_pid" ] && kill "$socat_pid" && wait "$socat_pid"; } 2>/dev/null
  rm -f "$prefix/dosdevices/com$a" "$prefix/dosdevices/com$b"
  rm -rf "$work"
}
trap cleanup EXIT

"$run" cmd /c exit </dev/null >/dev/null 2>&1   # the prefix exists and is booted
socat pty,raw,echo=0,link="$work/a" pty,raw,echo=0,link="$work/b" </dev/null >"$work/socat.log" 2>&1 &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/a" ] && [ -e "$work/b" ] && break; sleep 0.1; done
[ -e "$work/a" ] || { echo "socat made no pseudo-terminals"; cat "$work/socat.log"; exit 1; }
# Wine finds a COM port through its dosdevices link.
ln -sfn "$(readlink "$work/a")" "$prefix/dosdevices/com$a"
ln -sfn "$(readlink "$work/b")" "$prefix/dosdevices/com$b"

control=sim$$
"$run" "$build/peers/receiver/ReceiverSim.exe" "COM$b" "$baud" "$control" </dev/null >"$work/sim.log" 2>&1 &
sim_pid=$!

QUENDEL_TEST_PORT=COM$a QUENDEL_TEST_SIM_PORT=COM$b QUENDEL_TEST_SIM=$control \
  "$run" "$@" </dev/null >"$work/program.log" 2>&1
rc=$?
cat "$work/program.log"
if [ $rc -ne 0 ]; then echo "--- simulator:"; cat "$work/sim.log"; fi
exit $rc

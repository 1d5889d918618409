#!/usr/bin/env bash
# Runs a Windows program against receiver simulators over pseudo-terminal
# pairs mapped into Wine prefixes as COM ports.
#   with_serial_pair.sh BUILD [--own-prefix] PORT SIMPORT BAUD PROGRAM [ARGS...]
# PORT and SIMPORT are numbers (COMn), or ranges A-B of equal length for one
# pair per number. The program finds its ends in QUENDEL_TEST_PORT and
# QUENDEL_TEST_SIM_PORT, the simulator's control name in QUENDEL_TEST_SIM
# (the first pair), and every pair in QUENDEL_TEST_PORTS,
# QUENDEL_TEST_SIM_PORTS and QUENDEL_TEST_SIMS (comma-separated).
# --own-prefix: the program and its simulators run in a copy of the booted
# prefix kept beside the program, which holds only the ends of these pairs
# (a scan of the ports meets no other test's ports).
# Output is shown when the program has ended.
set -u
build=$(cd "$1" && pwd); shift
own=""
if [ "$1" = "--own-prefix" ]; then own=1; shift; fi
a=$1; b=$2; baud=$3; shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run=$here/../../scripts/wine-run
export QUENDEL_BUILD=$build
prefix=$build/wineprefix
program_prefix=$prefix
if [ -n "$own" ]; then program_prefix=$(cd "$(dirname "$1")" && pwd)/wineprefix; fi
range() { case $1 in *-*) seq "${1%-*}" "${1#*-}";; *) echo "$1";; esac; }
ports=($(range "$a")); sims=($(range "$b"))
[ ${#ports[@]} -eq ${#sims[@]} ] || { echo "port ranges differ in length"; exit 1; }
work=$(mktemp -d "$build/serial-pair.XXXXXX")
socat_pids=(); sim_pids=()
cleanup() {
  for p in "${sim_pids[@]}"; do { kill -9 "$p" && wait "$p"; } 2>/dev/null; done
  for p in "${socat_pids[@]}"; do { kill "$p" && wait "$p"; } 2>/dev/null; done
  for n in "${ports[@]}"; do rm -f "$program_prefix/dosdevices/com$n"; done
  for n in "${sims[@]}"; do rm -f "$program_prefix/dosdevices/com$n"; done
  [ -n "$own" ] && WINEPREFIX=$program_prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

"$run" cmd /c exit </dev/null >/dev/null 2>&1   # the prefix exists and is booted
if [ -n "$own" ] && [ ! -f "$program_prefix/.quendel-booted" ]; then
  rm -rf "$program_prefix" "$program_prefix.copy"
  # Hard links: the prefix's programs and libraries are only read. What Wine
  # rewrites in place (the registry files, .ini files) gets copies of its own.
  cp -al "$prefix" "$program_prefix.copy" || exit 1
  for f in "$prefix"/*.reg "$prefix"/drive_c/windows/*.ini; do
    [ -f "$f" ] && cp --remove-destination "$f" "$program_prefix.copy/${f#"$prefix"/}"
  done
  mv "$program_prefix.copy" "$program_prefix" || exit 1
  # Only this program's ends live in its prefix.
  rm -f "$program_prefix"/dosdevices/com*
fi
controls=(); port_list=""; sim_list=""; control_list=""
for i in "${!ports[@]}"; do
  socat pty,raw,echo=0,link="$work/a$i" pty,raw,echo=0,link="$work/b$i" </dev/null >"$work/socat$i.log" 2>&1 &
  socat_pids+=($!)
done
for i in "${!ports[@]}"; do
  for _ in $(seq 50); do [ -e "$work/a$i" ] && [ -e "$work/b$i" ] && break; sleep 0.1; done
  [ -e "$work/a$i" ] || { echo "socat made no pseudo-terminals"; cat "$work/socat$i.log"; exit 1; }
  # Wine finds a COM port through its dosdevices link.
  ln -sfn "$(readlink "$work/a$i")" "$program_prefix/dosdevices/com${ports[$i]}"
  ln -sfn "$(readlink "$work/b$i")" "$program_prefix/dosdevices/com${sims[$i]}"
  control=sim$$_$i
  WINEPREFIX=$program_prefix "$run" "$build/peers/receiver/ReceiverSim.exe" "COM${sims[$i]}" "$baud" "$control" </dev/null >"$work/sim$i.log" 2>&1 &
  sim_pids+=($!)
  port_list+="${port_list:+,}COM${ports[$i]}"; sim_list+="${sim_list:+,}COM${sims[$i]}"
  control_list+="${control_list:+,}$control"
done

export QUENDEL_TEST_PORTS=$port_list QUENDEL_TEST_SIM_PORTS=$sim_list QUENDEL_TEST_SIMS=$control_list
QUENDEL_TEST_PORT=COM${ports[0]} QUENDEL_TEST_SIM_PORT=COM${sims[0]} QUENDEL_TEST_SIM=sim$$_0 \
  WINEPREFIX=$program_prefix "$run" "$@" </dev/null >"$work/program.log" 2>&1
rc=$?
cat "$work/program.log"
if [ $rc -ne 0 ]; then
  for i in "${!sims[@]}"; do echo "--- simulator $i:"; cat "$work/sim$i.log"; done
fi
exit $rc

#!/usr/bin/env bash
# Each program starts under Wine and behaves as far as it is built.
#   programs_start.sh BUILD [--without-map-service]
# --without-map-service: Quendel starts once, with no map service registered,
# and the cases that register, move and break the service are left out. For
# runs under emulation, where every Wine start takes minutes and a process
# whose threads still run when it ends can be lost by the emulator.
set -u
build=$1
with_service=1
[ "${2:-}" = --without-map-service ] && with_service=0
scripts=$(dirname "$0")/../../scripts
run() { QUENDEL_BUILD=$build "$scripts/wine-run" "$@"; }
# A program watched from outside: a box it puts up ends it at once, named
# (exit code 92), instead of waiting for an answer that never comes.
watch() { run "$build/tests/smoke/watch_program.exe" "$@" </dev/null; }
fail=0
# setup: with .NET 4 registered it starts msiexec on its Win10 package, which
# the build does not hold: msiexec's code for a missing package (2 under Wine).
run reg add 'HKLM\SOFTWARE\Microsoft\NET Framework Setup\NDP\v4' /f >/dev/null 2>&1
watch run 'Z:'"$build/setup/setup.exe"; rc=$?
[ $rc -eq 2 ] || { echo "setup.exe exited $rc"; fail=1; }
# Porvex: started without the name of a link it ends with 1.
run "$build/seriallink/Porvex.exe" </dev/null >/dev/null 2>&1; rc=$?
[ $rc -eq 1 ] || { echo "Porvex.exe without arguments exited $rc"; fail=1; }
# Quendel: the main window comes up, and closed as a user closes it the
# program ends with 0 (90: no window came up, 91: it did not end, 92: a box
# came up); so also with the map service registered, registered at a missing
# program, and registered without its type library.
quendel() {
  watch close 'Z:'"$build/shell/Quendel.exe"; rc=$?
  [ $rc -eq 0 ] || { echo "Quendel.exe closed with WM_CLOSE exited $rc ($1)"; fail=1; }
}
service=$build/peers/mapservice/MapService.exe
clsid='HKCR\CLSID\{2A9A80AB-5DFD-4C89-BABD-3C119B387D21}'
typelib='HKCR\TypeLib\{AE679708-926F-4861-A011-8EF0B1D64BD3}'
# Until the service that the last start used has ended, COM hands it out
# whatever the registration says.
service_gone() {
  local n
  for n in $(seq 300); do
    [ -z "$("$scripts/prefix-pids" "$build/wineprefix" -x MapService.exe)" ] && return 0
    sleep 0.1
  done
  echo "the map service did not end"; fail=1
}
if [ $with_service -eq 0 ]; then
  run reg delete "$clsid" /f >/dev/null 2>&1
  quendel "no map service registered"
else
  quendel "map service as the prefix has it"
  run "$service" /RegServer </dev/null || { echo "MapService.exe /RegServer failed"; fail=1; }
  quendel "map service registered"
  service_gone
  run reg add "$clsid\\LocalServer32" /ve /d 'Z:\nowhere\MapService.exe' /f >/dev/null 2>&1
  quendel "map service at a missing program"
  run "$service" /RegServer </dev/null
  run reg delete "$typelib" /f >/dev/null 2>&1
  quendel "map service without its type library"
  service_gone
  run reg delete "$typelib" /f >/dev/null 2>&1
  run "$service" /RegServer </dev/null
fi
echo "$((1-fail)) passed, $fail failed"
exit $fail

#!/usr/bin/env bash
# Each program starts under Wine and behaves as far as it is built.
set -u
build=$1
run() { QUENDEL_BUILD=$build "$(dirname "$0")/../../scripts/wine-run" "$@"; }
fail=0
# setup: with .NET 4 registered it starts msiexec on its Win10 package, which
# the build does not hold: msiexec's code for a missing package (2 under Wine).
run reg add 'HKLM\SOFTWARE\Microsoft\NET Framework Setup\NDP\v4' /f >/dev/null 2>&1
run "$build/setup/setup.exe" </dev/null >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || { echo "setup.exe exited $rc"; fail=1; }
# Porvex: started without the name of a link it ends with 1.
run "$build/seriallink/Porvex.exe" </dev/null >/dev/null 2>&1; rc=$?
[ $rc -eq 1 ] || { echo "Porvex.exe without arguments exited $rc"; fail=1; }
# Quendel: the main window comes up, and closed as a user closes it the
# program ends with 0 (90: no window came up, 91: it did not end).
run "$build/tests/smoke/close_main_window.exe" 'Z:'"$build/shell/Quendel.exe" </dev/null; rc=$?
[ $rc -eq 0 ] || { echo "Quendel.exe closed with WM_CLOSE exited $rc"; fail=1; }
echo "$((1-fail)) passed, $fail failed"
exit $fail

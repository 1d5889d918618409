#!/usr/bin/env bash
# Each program starts under Wine and behaves as far as it is built.
set -u
build=$1
run() { QUENDEL_BUILD=$build "$(dirname "$0")/../../scripts/wine-run" "$@"; }
fail=0
run "$build/setup/setup.exe"; rc=$?
[ $rc -eq 0 ] || { echo "setup.exe exited $rc"; fail=1; }
# Quendel: the main window comes up, and closed as a user closes it the
# program ends with 0 (90: no window came up, 91: it did not end).
run "$build/tests/smoke/close_main_window.exe" 'Z:'"$build/shell/Quendel.exe" </dev/null; rc=$?
[ $rc -eq 0 ] || { echo "Quendel.exe closed with WM_CLOSE exited $rc"; fail=1; }
echo "$((1-fail)) passed, $fail failed"
exit $fail

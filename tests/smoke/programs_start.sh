#!/usr/bin/env bash
# Each program starts under Wine and behaves as far as it is built.
set -u
build=$1
run() { QUENDEL_BUILD=$build "$(dirname "$0")/../../scripts/wine-run" "$@"; }
fail=0
run "$build/setup/setup.exe"; rc=$?
[ $rc -eq 0 ] || { echo "setup.exe exited $rc"; fail=1; }
# Quendel: the main window comes up, and closed as a user closes it the
# program ends with 0.
run "$build/shell/Quendel.exe" </dev/null >/dev/null 2>&1 & pid=$!
if run "$build/tests/smoke/close_main_window.exe" </dev/null; then
  for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then
    echo "Quendel.exe still runs after WM_CLOSE"; fail=1
    kill -9 $pid 2>/dev/null
  fi
  wait $pid; rc=$?
  [ $rc -eq 0 ] || { echo "Quendel.exe exited $rc"; fail=1; }
else
  echo "Quendel.exe showed no main window"; fail=1
  kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
fi
echo "$((1-fail)) passed, $fail failed"
exit $fail

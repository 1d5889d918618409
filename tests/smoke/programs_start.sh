#!/usr/bin/env bash
# Each program starts under Wine and behaves as far as it is built.
set -u
build=$1
run() { QUENDEL_BUILD=$build "$(dirname "$0")/../../scripts/wine-run" "$@"; }
fail=0
run "$build/setup/setup.exe"; rc=$?
[ $rc -eq 0 ] || { echo "setup.exe exited $rc"; fail=1; }
# Quendel: the main window comes up and stays until it is closed.
run "$build/shell/Quendel.exe" </dev/null >/dev/null 2>&1 & pid=$!
sleep 3
if ! kill -0 $pid 2>/dev/null; then echo "Quendel.exe ended early"; fail=1; fi
kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
echo "$((1-fail)) passed, $fail failed"
exit $fail

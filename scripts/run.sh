#!/usr/bin/env bash
# Sets up, builds and starts Quendel under Wine. Without a display it runs
# under Xvfb and saves a screenshot in the build folder's screenshots/.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$root/scripts/build.sh" | tail -n 1) || { echo "run: build failed" >&2; exit 1; }
export QUENDEL_BUILD=$build
exe=$build/shell/Quendel.exe
# wine-run keeps a WINEPREFIX the user has set; otherwise the build's own.
prefix=${WINEPREFIX:-$build/wineprefix}
wineserver() { WINEPREFIX=$prefix /usr/lib/wine/wineserver "$@" >/dev/null 2>&1; }

if [ -n "${DISPLAY:-}" ]; then
  "$root/scripts/run-keys" "$build"
  exec "$root/scripts/wine-run" "$exe"
fi

# No display: our own Xvfb, and a wineserver that knows it.
export DISPLAY=$("$root/scripts/xvfb-start" "$build") || exit 1
xpid=$(cat "$build/xvfb.pid")
wineserver -k
"$root/scripts/run-keys" "$build"
# Xvfb has no window manager: a Wine desktop draws the window frames.
"$root/scripts/wine-run" explorer "/desktop=Quendel,1280x1024" "$exe" </dev/null >/dev/null 2>&1 &
app=$!
sleep "${QUENDEL_SHOT_DELAY:-6}"
mkdir -p "$build/screenshots"
shot=$build/screenshots/run-main-window.png
# Wine names each process after its program: a Quendel.exe of this prefix.
quendel_running() { [ -n "$("$root/scripts/prefix-pids" "$prefix" -x Quendel.exe)" ]; }
rc=0
if ! quendel_running; then
  echo "run: Quendel ended before its picture was taken" >&2
  rc=1
elif import -display "$DISPLAY" -window root "$shot" && quendel_running; then
  echo "run: screenshot saved to $shot"
else
  echo "run: Quendel ended while its picture was taken" >&2
  rc=1
fi
wineserver -k
wait "$app" 2>/dev/null
kill "$xpid" 2>/dev/null
rm -f "$build/xvfb.display" "$build/xvfb.pid"
exit $rc

#!/usr/bin/env bash
# Sets up, builds and starts Quendel under Wine. Without a display it runs
# under Xvfb and saves a screenshot in the build folder.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$root/scripts/build.sh" | tail -n 1) || { echo "run: build failed" >&2; exit 1; }
export QUENDEL_BUILD=$build
"$root/scripts/run-keys" "$build"
exe=$build/shell/Quendel.exe
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/scripts/wine-run" "$exe"
fi
export DISPLAY=$("$root/scripts/xvfb-start" "$build") || exit 1
xpid=$(cat "$build/xvfb.pid")
WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
"$root/scripts/wine-run" "$exe" &
app=$!
sleep "${QUENDEL_SHOT_DELAY:-8}"
shot=$build/quendel-screen.png
import -display "$DISPLAY" -window root "$shot" && echo "run: screenshot saved to $shot"
WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
wait "$app" 2>/dev/null
kill "$xpid" 2>/dev/null
rm -f "$build/xvfb.display" "$build/xvfb.pid"

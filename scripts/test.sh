#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine; non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$root/scripts/build.sh" | tail -n 1) || { echo "test: build failed" >&2; exit 1; }

started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=$("$root/scripts/xvfb-start" "$build") || exit 1
  started_xvfb=$(cat "$build/xvfb.pid")
fi

cleanup() {
  WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$started_xvfb" ] && kill "$started_xvfb" 2>/dev/null
  rm -f "$build/xvfb.display" "$build/xvfb.pid"
}
trap cleanup EXIT

# A display change needs a fresh wineserver.
WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"

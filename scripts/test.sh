#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine; non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$root/scripts/build.sh" | tail -n 1) || { echo "test: build failed" >&2; exit 1; }

# The product is 32-bit: where the tests run as 64-bit code, the 32-bit
# build must still compile and link.
if [ "$(basename "$build")" != i686 ]; then
  if [ ! -f "$root/build/i686/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset mingw-i686 >/dev/null) || exit 1
  fi
  cmake --build "$root/build/i686" -j"$(nproc)" >/dev/null || { echo "test: 32-bit build failed" >&2; exit 1; }
  echo "test: 32-bit build compiled and linked"
fi

# The tests run in the build's own prefix, never in one the caller has set.
unset WINEPREFIX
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

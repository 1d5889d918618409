#!/usr/bin/env bash
# Builds and runs every benchmark program under Wine, then compares the
# crypto results with OpenSSL measured on this machine in the same run.
#   scripts/bench.sh
# A benchmark is a quendel_bench(NAME ...) line in bench/<area>/CMakeLists.txt;
# it prints "RESULT <key> <MB/s>" lines (MB = 10^6 bytes). Exit status 1 when
# a build or run fails or a ratio is below its goal.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Baselines: result key | goal (least ratio ours/baseline) | openssl speed arguments.
comparisons=(
  "blowfish16|0.5|-provider legacy -provider default -evp bf-ecb"
  "sha1|0.25|-evp sha1"
)

mapfile -t benches < <(sed -n 's/^[[:space:]]*quendel_bench(\([A-Za-z0-9_]*\).*/\1/p' "$root"/bench/*/CMakeLists.txt)
if [ ${#benches[@]} -eq 0 ]; then echo "bench: no benchmark programs" >&2; exit 1; fi
build=$("$root/scripts/bench-build" "${benches[@]}") || { echo "bench: build failed" >&2; exit 1; }
export QUENDEL_BUILD=$build

started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=$("$root/scripts/xvfb-start" "$build") || exit 1
  started_xvfb=$(cat "$build/xvfb.pid")
fi
results=$(mktemp)
cleanup() {
  rm -f "$results"
  if [ -n "$started_xvfb" ]; then
    WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    kill "$started_xvfb" 2>/dev/null
    rm -f "$build/xvfb.display" "$build/xvfb.pid"
  fi
}
trap cleanup EXIT
# A display change needs a fresh wineserver.
[ -n "$started_xvfb" ] && { WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; }

status=0
for name in "${benches[@]}"; do
  exe=$(find "$build/bench" -name "$name.exe" -print -quit)
  if [ -z "$exe" ]; then echo "bench: $name.exe not built" >&2; status=1; continue; fi
  echo "== $name"
  if ! "$root/scripts/wine-run" "$exe" | tr -d '\r' | tee -a "$results" | grep -v '^RESULT '; then
    echo "bench: $name failed" >&2
    status=1
  fi
done

# Bytes per second of one openssl speed measurement (16 KiB blocks).
openssl_rate() {
  # shellcheck disable=SC2086
  openssl speed -seconds 3 -bytes 16384 -mr $1 2>/dev/null | awk -F: '/^\+F:/ { print $4 }' | tail -n 1
}

echo "== comparison with OpenSSL ($(openssl version | cut -d' ' -f1-2))"
for entry in "${comparisons[@]}"; do
  IFS='|' read -r key goal args <<<"$entry"
  ours=$(awk -v k="$key" '$1 == "RESULT" && $2 == k { print $3 }' "$results" | tail -n 1)
  [ -z "$ours" ] && continue
  theirs=$(openssl_rate "$args")
  if [ -z "$theirs" ]; then echo "bench: openssl speed $args failed" >&2; status=1; continue; fi
  awk -v k="$key" -v o="$ours" -v t="$theirs" -v g="$goal" 'BEGIN {
    r = o * 1e6 / t
    printf "%-12s ours %9.1f MB/s  openssl %9.1f MB/s  ratio %.2f  goal %.2f  %s\n",
           k, o, t / 1e6, r, g, (r >= g ? "met" : "NOT MET")
    exit (r >= g ? 0 : 1)
  }' || status=1
done
exit $status

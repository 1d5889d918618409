#!/usr/bin/env bash
# Sets up, configures and builds. Prints the build folder on the last line.
#   scripts/build.sh [cmake --build arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
arch=$("$root/scripts/arch")
build=$root/build/$arch
if [ "$arch" != i686 ]; then
  if [ -n "${QUENDEL_ARCH:-}" ]; then
    echo "build: QUENDEL_ARCH=$QUENDEL_ARCH; building and testing for $arch" >&2
  else
    echo "build: this machine cannot run 32-bit programs; building and testing for $arch" >&2
  fi
fi
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset "mingw-$arch" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" "$@" >&2
echo "$build"

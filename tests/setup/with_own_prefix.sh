#!/usr/bin/env bash
# Runs a test program in a Wine prefix of its own, a copy of the build's
# booted prefix kept beside the program, so that what it installs and the
# keys it writes touch no other test.
#   with_own_prefix.sh <build folder> <program> [arguments...]
set -u
build=$1; shift
program=$1
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../scripts/wine-run"
prefix=$(dirname "$program")/wineprefix

# Boots the build's prefix when it is not booted yet.
QUENDEL_BUILD=$build "$run" </dev/null >/dev/null 2>&1
if [ ! -f "$prefix/.quendel-booted" ]; then
  rm -rf "$prefix" "$prefix.copy"
  cp -a "$build/wineprefix" "$prefix.copy" && mv "$prefix.copy" "$prefix" || exit 1
fi
trap 'WINEPREFIX=$prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1' EXIT
WINEPREFIX=$prefix QUENDEL_BUILD=$build "$run" "$@"

#!/usr/bin/env bash
# Builds the 32-bit product and a core set of its tests and runs them as
# 32-bit code. Where the kernel cannot execute 32-bit programs, 32-bit ELF
# programs run through qemu user-mode emulation, registered with binfmt_misc
# for this script's length only (slow: the prefix boot takes minutes and
# every Wine process a minute or more to start). Not part of scripts/test.sh.
#
# Under emulation the start test leaves out the map-service cases: setup,
# Porvex and Quendel still start and end as 32-bit code, Quendel once, with
# no map service registered. With those cases, nine more Wine starts of up
# to five minutes each, the test outgrew its bound (it needed about 35
# minutes); native runs keep the full start test, and the x86_64 form runs it
# in scripts/test.sh. The emulator also loses processes: when Quendel.exe
# and the map service it was using (MapService.exe -Embedding) end, a thread
# of theirs that still runs faults in qemu ("uncaught target signal 11")
# after the program has called ExitProcess, so the exit code already stands.
# That is qemu 7.2 running 32-bit Wine threads, as with the map-set tests
# below; the short start set starts no map service, so nothing of it is lost.
#   scripts/test-i686.sh
#   QUENDEL_I686_EMULATE=1 scripts/test-i686.sh   # emulate even where not needed
# Ends with "N passed, N failed"; non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/i686
log=$build/test-i686
binfmt=/proc/sys/fs/binfmt_misc
entry=quendel-i386
# The standard i386 ELF magic and mask (executables and shared objects).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The core set: start-up of the three programs, values, crypto and geodesy,
# the framework's and the main window's GUI tests (and the grid's, when
# there is one), and the map-set file on an empty set. Map-set files of more
# objects are written and read on several threads at once, which qemu 7.2
# running 32-bit Wine does not survive (Wine's own thread start faults in
# the emulator); the same binaries pass where 32-bit code runs natively.
tests=(programs_start core_values_tests core_crypto_test core_geo_test core_position_test
       framework_gui_test shell_main_window_test)
declare -A filters=([mapset_document_tests]='TsmFileTest.EmptySet*:TsmFileTest.OpeningAMissingFile*')

"$root/scripts/setup.sh" || exit 1
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset mingw-i686 >/dev/null || exit 1
fi
# Grid GUI tests join the set as soon as they exist.
for t in $(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -i grid); do
  tests+=("$t")
done
targets=(Quendel Porvex setup MapService watch_program "${!filters[@]}")
for t in "${tests[@]}"; do [ "$t" != programs_start ] && targets+=("$t"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null ||
  { echo "test-i686: build failed"; exit 1; }

native() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

emulated=""
mounted=""
started_xvfb=""
cleanup() {
  WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$started_xvfb" ] && kill "$started_xvfb" 2>/dev/null
  rm -f "$build/xvfb.display" "$build/xvfb.pid"
  if [ -n "$emulated" ] && [ -e "$binfmt/$entry" ]; then
    echo -1 | $SUDO tee "$binfmt/$entry" >/dev/null
  fi
  [ -n "$mounted" ] && $SUDO umount "$binfmt"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if [ -n "${QUENDEL_I686_EMULATE:-}" ] || ! native; then
  # qemu-i386-static taken from Debian's package without installing it: the
  # package's own scripts may register it for good.
  qemu=$build/qemu/usr/bin/qemu-i386-static
  if [ ! -x "$qemu" ]; then
    rm -rf "$build/qemu" && mkdir -p "$build/qemu/deb" || exit 1
    (cd "$build/qemu/deb" && apt-get download -q qemu-user-static >/dev/null 2>&1) ||
      { echo "test-i686: cannot download qemu-user-static"; exit 1; }
    dpkg-deb --fsys-tarfile "$build"/qemu/deb/qemu-user-static_*.deb |
      tar -x -C "$build/qemu" ./usr/bin/qemu-i386-static || exit 1
    rm -rf "$build/qemu/deb"
  fi
  if [ ! -e "$binfmt/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$binfmt" || { echo "test-i686: cannot mount binfmt_misc"; exit 1; }
    mounted=1
  fi
  [ -e "$binfmt/$entry" ] && echo -1 | $SUDO tee "$binfmt/$entry" >/dev/null
  # F: the interpreter is opened now, so it serves in every mount namespace.
  printf ':%s:M::%s:%s:%s:F' "$entry" "$magic" "$mask" "$qemu" | $SUDO tee "$binfmt/register" >/dev/null ||
    { echo "test-i686: cannot register the emulation"; exit 1; }
  emulated=1
  native || { echo "test-i686: 32-bit Wine does not run under the emulation"; exit 1; }
  echo "test-i686: 32-bit programs run through qemu user-mode emulation (slow)"
else
  echo "test-i686: 32-bit programs run natively"
fi

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=$("$root/scripts/xvfb-start" "$build") || exit 1
  started_xvfb=$(cat "$build/xvfb.pid")
fi
# A display change needs a fresh wineserver.
WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
export QUENDEL_BUILD=$build
# A program that crashes ends instead of waiting in Wine's debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

mkdir -p "$log"
passed=0
failed=0
# Runs one program of the set; its output goes to test-i686/<name>.log.
check() {
  local name=$1; shift
  echo "test-i686: $name"
  if (cd "$build" && timeout 1800 "$@") >"$log/$name.log" 2>&1 </dev/null; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "test-i686: $name FAILED"
    tail -n 30 "$log/$name.log"
  fi
}
exe() { find "$build/tests" -name "$1.exe" -print -quit; }

# The prefix boots before the set, so that no program's bound pays for it.
echo "test-i686: booting the prefix"
(cd "$build" && timeout 1800 "$root/scripts/wine-run") >"$log/boot.log" 2>&1 </dev/null ||
  { echo "test-i686: the prefix did not boot"; tail -n 30 "$log/boot.log"; exit 1; }

for t in "${tests[@]}"; do
  if [ "$t" = programs_start ]; then
    check "$t" "$root/tests/smoke/programs_start.sh" "$build" ${emulated:+--without-map-service}
  else
    check "$t" "$root/scripts/wine-run" "$(exe "$t")"
  fi
done
for t in "${!filters[@]}"; do
  check "$t" "$root/scripts/wine-run" "$(exe "$t")" "--gtest_filter=${filters[$t]}"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

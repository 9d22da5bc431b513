#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 and runs the whole test
# suite under wine. Usage: scripts/windows-test.sh [build directory]
# Leaves the stand-alone programs in <build>/dist/KOSTBUCH.EXE and
# <build>/dist/kostbuch-report.exe, and both packed in
# <build>/dist/kostbuch-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

for tool in x86_64-w64-mingw32-g++-posix "$wine" "$wineserver"; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool: apt-get install g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 googletest" >&2
    exit 1
  }
done
[ -f /usr/src/googletest/CMakeLists.txt ] || {
  echo "missing GoogleTest's sources: apt-get install googletest" >&2
  exit 1
}

cmake --preset windows -B "$build"

# The same prefix as the toolchain file's emulator uses; console programs
# need no display, and Mono and Gecko are not wanted.
prefix=$(sed -n 's/^KOSTBUCH_WINEPREFIX:PATH=//p' "$build/CMakeCache.txt")
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# wine names Unix files in the locale's character set; the C locale of a
# bare system (LANG unset) has no umlauts, so the tests' file names fail.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the wine prefix $WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w
fi
# One server and one set of wine's own services for the whole run instead
# of one per test program start. The services are started here, away from
# the tests' output pipes, which they would otherwise hold open.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

cmake --build "$build" -j2
mkdir -p "$build/dist"
x86_64-w64-mingw32-strip -o "$build/dist/KOSTBUCH.EXE" "$build/kostbuch.exe"
x86_64-w64-mingw32-strip -o "$build/dist/kostbuch-report.exe" "$build/kostbuch-report.exe"
(cd "$build/dist" && rm -f kostbuch-win64.zip &&
  cmake -E tar cf kostbuch-win64.zip --format=zip KOSTBUCH.EXE kostbuch-report.exe)
# Now and then a program start under wine fails before the test's first
# line, with no output at all: a failed test gets a second start. The Linux
# suites run each test once.
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 --repeat until-pass:2

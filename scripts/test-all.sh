#!/usr/bin/env bash
# Builds and runs every test: the Linux suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz
# target, and the Windows program's suite under wine. Each stage builds with
# the CMake preset of its name (CMakePresets.json).
#   scripts/test-all.sh [linux] [asan] [fuzz] [windows]   (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(linux asan fuzz windows)
fuzz_seconds=${KOSTBUCH_FUZZ_SECONDS:-30}

for stage in "${stages[@]}"; do
  echo "=== $stage"
  case "$stage" in
    linux)
      cmake --preset linux
      cmake --build --preset linux
      ctest --preset linux
      ;;
    asan)
      cmake --preset asan
      cmake --build --preset asan
      ctest --preset asan
      ;;
    fuzz)
      fuzz/run.sh "$fuzz_seconds"
      ;;
    windows)
      scripts/windows-test.sh build-win
      ;;
    *)
      echo "unknown stage: $stage" >&2
      exit 2
      ;;
  esac
done
echo "=== all tests passed"

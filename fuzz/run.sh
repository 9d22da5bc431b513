#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang++, build-fuzz/) and
# runs each for the given number of seconds; exits non-zero when one of them
# finds a crash, a sanitizer report, a hang or a broken property.
#
#   fuzz/run.sh 30                  every target, 30 s each
#   fuzz/run.sh 600 statement       one target (line, parse_call, statement,
#                                   report_options)
#   KOSTBUCH_FUZZ_BUILD=dir fuzz/run.sh 30    another build directory
#
# The corpus grows in <build>/corpus/<target>/, seeded from fuzz/corpus/;
# inputs that fail are kept in <build>/findings/<target>/ and can be rerun
# with: <build>/<target>_fuzzer <file>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${KOSTBUCH_FUZZ_BUILD:-$root/build-fuzz}"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [target...]" >&2
  exit 2
fi
seconds="$1"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(line parse_call statement report_options)

# Debian's clang and its libFuzzer runtime (the runtime package is named
# after clang's version).
"$root/scripts/setup.sh" test >/dev/null

mkdir -p "$build"
if ! { cmake -S "$root" --preset fuzz -B "$build" &&
       cmake --build "$build" -j2 --target fuzzers; } >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz build failed (full output in $build/build.log)" >&2
  exit 2
fi

# Longest input per target: lines beyond 255 bytes, one call line, a log of
# a few hundred lines.
max_len() {
  case "$1" in
    parse_call) echo 600 ;;
    statement) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for t in "${targets[@]}"; do
  exe="$build/${t}_fuzzer"
  if [ ! -x "$exe" ]; then
    echo "no fuzz target $t" >&2
    status=2
    continue
  fi
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  log="$build/$t.log"
  mkdir -p "$corpus" "$findings"
  echo "fuzzing $t for ${seconds}s ..."
  rc=0
  "$exe" -max_total_time="$seconds" -timeout=10 -max_len="$(max_len "$t")" \
    -dict="$here/kostbuch.dict" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$here/corpus/$t" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$t: FINDING (exit $rc) after ${runs:-?} runs; inputs in $findings, log $log" >&2
    status=1
  else
    echo "$t: ${runs:-?} runs in ${seconds}s, $cov, no findings"
  fi
done
exit "$status"

#!/usr/bin/env bash
# Benchmark: builds kostbuch (Release, build-bench/), generates the bench log
# if it is missing or stale, then times kostbuch against `wc -l` and
# bench/calls.awk, counts the instructions of kostbuch and `wc -l` under
# callgrind, and checks the statement against the reference checksum. When
# the project has a kostbuch-report target, it is built too and its csv and
# group-by runs are timed beside kostbuch.
#
#   bench/run.sh              build, generate, measure
#   BENCH_RUNS=15 bench/run.sh     more rounds (default 9)
#   BENCH_RECORD=1 bench/run.sh    write the statement's checksum as reference
#   BENCH_NO_BUILD=1 bench/run.sh  use the existing build-bench/kostbuch
#   BENCH_BIG_RSS=1 bench/run.sh   also measure peak memory on a 4x longer log
#   BENCH_NO_CALLGRIND=1 bench/run.sh  leave out the instruction counts
#
# Needs cmake, g++, python3, awk, wc and /usr/bin/time (Debian package `time`,
# installed here when missing and apt-get is usable); valgrind (Debian
# package `valgrind`) for the instruction counts.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
cd "$root"

build="$root/build-bench"
logdir="$build/bench-log"
log="$logdir/TELEMAT.LOG"
gen_args=(--calls 60000 --lines 1000000 --seed 19950315)

if [ ! -x /usr/bin/time ]; then
  if command -v apt-get >/dev/null && [ "$(id -u)" = 0 ]; then
    echo "installing the Debian package time"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends time >/dev/null \
      || { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends time >/dev/null; }
  else
    echo "warning: /usr/bin/time missing (install the package time); no memory figure" >&2
  fi
fi

if [ "${BENCH_NO_BUILD:-0}" != 1 ]; then
  echo "building $build/kostbuch (Release) ..."
  mkdir -p "$build"
  if ! { cmake --preset release -B "$build" &&
         cmake --build "$build" -j2 --target kostbuch; } >"$build/bench-build.log" 2>&1; then
    tail -n 40 "$build/bench-build.log"
    echo "build failed (full output in $build/bench-build.log)" >&2
    exit 1
  fi
  # The second program, once the project has it.
  # The whole list first: grep -q would end the pipe early, which pipefail
  # counts as a failure.
  targets="$(cmake --build "$build" --target help 2>/dev/null || true)"
  if grep -qw 'kostbuch-report' <<<"$targets"; then
    echo "building $build/kostbuch-report (Release) ..."
    if ! cmake --build "$build" -j2 --target kostbuch-report >>"$build/bench-build.log" 2>&1; then
      tail -n 40 "$build/bench-build.log"
      echo "build of kostbuch-report failed (full output in $build/bench-build.log)" >&2
      exit 1
    fi
  else
    rm -f "$build/kostbuch-report"
  fi
fi
if ! command -v valgrind >/dev/null; then
  echo "note: valgrind missing (install the package valgrind); no instruction counts" >&2
fi

# The log is stale when the generator or its arguments changed.
mkdir -p "$logdir"
stamp="$( (sha256sum "$here/gen_log.py"; echo "${gen_args[*]}") | sha256sum | cut -d' ' -f1)"
if [ ! -f "$log" ] || [ "$(cat "$log.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "generating $log ..."
  rm -f "$log.stamp"
  python3 "$here/gen_log.py" "$log" "${gen_args[@]}"
  echo "$stamp" > "$log.stamp"
fi

echo "awk: $(readlink -f "$(command -v awk)"), wc: $(readlink -f "$(command -v wc)")"
extra=()
[ "${BENCH_RECORD:-0}" = 1 ] && extra+=(--record)
[ "${BENCH_NO_CALLGRIND:-0}" = 1 ] && extra+=(--no-callgrind)
if [ -x "$build/kostbuch-report" ]; then
  extra+=(--report "$build/kostbuch-report")
else
  echo "note: no kostbuch-report target in the CMake project yet; its rows are left out"
fi
python3 "$here/bench.py" \
  --kostbuch "$build/kostbuch" \
  --log "$log" \
  --awk-script "$here/calls.awk" \
  --expected-statement "$here/expected-statement.sha256" \
  --expected-log "$here/expected-log.sha256" \
  --names-dir "$build/names" \
  --runs "${BENCH_RUNS:-9}" "${extra[@]}"

if [ "${BENCH_BIG_RSS:-0}" = 1 ] && [ -x /usr/bin/time ]; then
  # Same 60,000 calls between four times as many other lines (about 320 MB):
  # a streamed log leaves the peak memory where it was.
  big="$logdir/big/TELEMAT.LOG"
  mkdir -p "$logdir/big"
  if [ ! -f "$big" ] || [ "$(cat "$big.stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "generating $big ..."
    python3 "$here/gen_log.py" "$big" --calls 60000 --lines 4000000 --seed 19950315
    echo "$stamp" > "$big.stamp"
  fi
  kb="$(/usr/bin/time -v "$build/kostbuch" "/I$big" </dev/null 2>&1 >/dev/null \
        | sed -n 's/.*Maximum resident set size (kbytes): //p')"
  awk -v kb="$kb" -v size="$(stat -c %s "$big")" \
    'BEGIN { printf "peak RSS kostbuch on the %.0f MB log: %.1f MiB\n", size / 1e6, kb / 1024 }'
fi

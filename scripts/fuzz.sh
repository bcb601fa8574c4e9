#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan, UBSan) into
# build-fuzz/ (or $BUILD_DIR), writes their seed corpora with the project's
# own writers, and runs each target for the given number of seconds (60).
#   bash scripts/fuzz.sh [seconds] [target...]
# With no target named, every target fuzz/ builds runs (the build lists them
# in fuzz-targets.txt). Only the named targets and the libraries they link are
# built ($PK_FUZZ_JOBS compile jobs, 3); each target writes its own seeds
# (PK_FUZZ_SEEDS, fuzz/FuzzSeeds.h). $PK_FUZZ_PARALLEL targets run at once
# (1). Leaks are findings; each target runs in fork mode, so a crash, leak or
# time-out is kept and the run goes on. A target that cannot start (libFuzzer
# never reached its first line) stops the script before any run, and a run that
# did not get going counts as a finding. Corpora grow in
# build-fuzz/corpus/<target>; crash inputs land in build-fuzz/artifacts/<target>/.
# Keep each found crash as a regression case under tests/data/readers/ with a
# test that opens it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
jobs=${PK_FUZZ_JOBS:-3}
parallel=${PK_FUZZ_PARALLEL:-1}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPK_FUZZ=ON -DPK_BUILD_TESTS=OFF \
  -DPK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithAsserts >/dev/null
mapfile -t all < <(grep -v '^$' "$build/fuzz-targets.txt")
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets' scratch files go to memory: saves flush their files and folders,
# which on a disk would make most of a target's time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# Every target must start: libFuzzer's first line ("INFO: Seed:") shows that it
# reached main and its own set-up. A target that ends before it (a crash while
# the libraries are loaded, a missing library) runs nothing, so the run stops
# here, naming every such target and the end of its output.
cannot=()
for t in "${targets[@]}"; do
  mkdir -p "$build/start"
  if ! ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" "$build/bin/$t" -runs=0 >"$build/start/$t.log" 2>&1 \
    || ! grep -q "^INFO: Seed:" "$build/start/$t.log"; then
    cannot+=("$t")
  fi
done
if [ ${#cannot[@]} -gt 0 ]; then
  for t in "${cannot[@]}"; do
    echo "$t cannot start (see $build/start/$t.log):" >&2
    if [ -s "$build/start/$t.log" ]; then
      tail -n 5 "$build/start/$t.log" | sed 's/^/   /' >&2
    else
      echo "   no output: it ended before main" >&2
    fi
  done
  echo "${#cannot[@]} of ${#targets[@]} targets cannot start" >&2
  exit 1
fi
# Each target's seed corpus, written anew by the target with the program's
# writers (what the writers leave allocated is no finding of the readers).
for t in "${targets[@]}"; do
  rm -rf "$build/seeds/$t"
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" PK_FUZZ_SEEDS="$build/seeds/$t" "$build/bin/$t" -runs=0 >/dev/null 2>&1 \
    || { echo "$t could not write its seeds" >&2; exit 1; }
done
# Recorded pen streams are the pen stream reader's seeds.
mkdir -p "$build/seeds/fuzz_pen_stream"
cp "$root"/tests/data/pen/*.txt "$build/seeds/fuzz_pen_stream/" 2>/dev/null || true
# Server answers as they come over the wire are the network readers' seeds.
for t in fuzz_http_response fuzz_ftp_reply fuzz_http_request_loop fuzz_exchange_records; do
  mkdir -p "$build/seeds/$t"
  cp "$root"/tests/data/net/$t/* "$build/seeds/$t/" 2>/dev/null || true
done
# Findings of this run are those newer than this mark.
mark="$build/fuzz-run.mark"
touch "$mark"

run() {
  local t=$1
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$build/seeds/$t"
  echo "== $t for ${seconds}s"
  "$build/bin/$t" "$build/corpus/$t" "$build/seeds/$t" -max_total_time="$seconds" -fork=1 \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" >"$build/$t.log" 2>&1 || true
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run "$t" &
done
wait

status=0
for t in "${targets[@]}"; do
  found=$(find "$build/artifacts/$t" -type f -newer "$mark" | wc -l)
  echo "-- $t: $found finding(s)"
  if [ "$found" -gt 0 ]; then
    echo "   in $build/artifacts/$t/ (see $build/$t.log)"
    status=1
  fi
  # A run that never got going (libFuzzer's first line missing) or did not end by itself.
  if ! grep -q "^INFO: Seed:" "$build/$t.log" || ! grep -q "^INFO: exiting\|^Done [0-9]* runs" "$build/$t.log"; then
    echo "   did not run (see $build/$t.log)"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+: cov: .* exec/s" "$build/$t.log" | tail -2 | sed 's/^/   /' || true
done
exit $status

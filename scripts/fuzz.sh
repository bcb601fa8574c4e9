#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan, UBSan) into
# build-fuzz/ (or $BUILD_DIR), writes their seed corpora with the project's
# own writers, and runs each target for the given number of seconds (60).
#   bash scripts/fuzz.sh [seconds] [target...]
# Corpora grow in build-fuzz/corpus/<target>; crash inputs land in
# build-fuzz/artifacts/<target>/. Keep each found crash as a regression
# case under tests/data/readers/ with a test that opens it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
all=(fuzz_layer_file fuzz_page_file fuzz_link_file fuzz_story_file fuzz_preference_file
     fuzz_pressure_file fuzz_dpoint_file fuzz_archive fuzz_image_stream fuzz_image_import
     fuzz_dib fuzz_jpeg fuzz_text_import fuzz_shortcut_file fuzz_action_set)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
# Only the libraries the targets link are built (no tests, no user interface).
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPK_FUZZ=ON -DPK_BUILD_TESTS=OFF \
  -DPK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithAsserts >/dev/null
cmake --build "$build" -j "${PK_FUZZ_JOBS:-$(nproc)}" --target fuzz_seedgen "${all[@]}"
"$build/bin/fuzz_seedgen" "$build/seeds"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  echo "== $t for ${seconds}s"
  if ! "$build/bin/$t" "$build/corpus/$t" "$build/seeds/$t" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t/" 2>"$build/$t.log"; then
    echo "   $t stopped with a finding: see $build/$t.log and $build/artifacts/$t/"
    status=1
  fi
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)" "$build/$t.log" || true
done
exit $status

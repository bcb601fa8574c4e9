#!/usr/bin/env bash
# Installs what the tests need, builds the project with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, -O1), and runs every test there: each test executable
# once as a whole in shuffled order (a test that leaves global state behind fails there).
# One sanitized build instead of a plain one and a sanitized one keeps the run within its
# time on two cores; the plain optimised build is scripts/run.sh's. PK_PER_CASE=1 first
# runs each case alone through CTest as well (under the sanitizers each process start costs
# most of a second, so on two cores that pass alone takes longer than the build's budget
# allows). PK_PLAIN=1 runs the passes on the plain build (build/) instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc)

# clang with precompiled GoogleTest headers: on this code clang takes about a third less
# time than GCC, and its precompiled headers load cheaply, which saves most of what every
# test source spends in GoogleTest's headers. The program's own build (scripts/run.sh)
# uses the same compiler.
export CC=${CC:-clang} CXX=${CXX:-clang++}

# Every quoted include resolves inside its target's link closure (read from CMake's file
# API in a few seconds, before anything is built).
python3 scripts/check-includes.py

# On a machine whose compiler cache is still empty (a fresh CI machine) the cache gains
# nothing and only fills the disk with a second copy of every object (about a gigabyte), and
# the program under test needs free disk for its swap file (the size of its memory budget,
# up to 2 GB): build without it there.
if command -v ccache >/dev/null &&
  [[ "$(ccache --print-stats 2>/dev/null | awk '$1 == "files_in_cache" { print $2 }')" == 0 ]]; then
  export CCACHE_DISABLE=1
fi

# run_whole BUILD_DIR [gtest flags...]: every test executable of the build once, shuffled,
# from the build folder (the tests' working folder), $jobs at a time, each with the seconds it
# took. The roads (test_e2e) take longer than all the other executables together: they run
# first, in $jobs shards (each road starts its own display and program), so the others fill
# the time the roads leave instead of a lone road run deciding the run's length.
run_whole() {
  local dir=$1
  shift
  local list
  list=$(find "$dir/bin" -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort)
  [[ -n "$list" ]] || { echo "no test executables in $dir/bin"; return 1; }
  local jobsList=() exe i
  for exe in $list; do
    [[ $(basename "$exe") == test_e2e ]] || continue
    for ((i = 0; i < jobs; i++)); do jobsList+=("$exe:$i:$jobs"); done
  done
  for exe in $list; do [[ $(basename "$exe") == test_e2e ]] || jobsList+=("$exe:0:1"); done
  (cd "$dir" && printf '%s\n' "${jobsList[@]}" | xargs -P "$jobs" -I{} bash -c '
      IFS=: read -r exe shard shards <<<"$1"
      name=$(basename "$exe")
      (( shards > 1 )) && name="$name (shard $((shard + 1)) of $shards)"
      log=$(mktemp)
      start=$SECONDS
      if GTEST_SHARD_INDEX=$shard GTEST_TOTAL_SHARDS=$shards "$exe" --gtest_shuffle --gtest_brief=1 "${@:2}" >"$log" 2>&1; then
        echo "passed: $name ($((SECONDS - start)) s)"
      else
        cat "$log"; echo "FAILED: $name ($((SECONDS - start)) s)"; rm -f "$log"; exit 255
      fi
      rm -f "$log"' _ {} "$@")
}

if [[ "${PK_PLAIN:-0}" == 1 ]]; then
  dir="$root/build"
  echo "== build (plain)"
  BUILD_DIR="$dir" bash scripts/build.sh
else
  dir="$root/build-asan"
  echo "== sanitizer build"
  BUILD_DIR="$dir" bash scripts/build.sh -DPK_SANITIZE=ON -DPK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  # intercept_tls_get_addr=0: libraries loaded on first use (libjpeg) keep their thread-local
  # data in blocks glibc allocates from the sanitizer's heap. This runtime's bookkeeping of
  # such blocks takes one that happens to start 16 bytes into a page for glibc's own mapped
  # block and reads a header that is not there, and the leak check at exit then crashes in
  # its tracer about once a hundred runs (2 of 160 runs of test_ui_dialogs). Without the
  # interception none of 320 runs crashed or reported those blocks as leaked.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
if [[ "${PK_PER_CASE:-0}" == 1 ]]; then
  echo "== tests, each case alone"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600)
fi
# Whatever the programs under test cache (fontconfig's own cache among them) goes to the
# build folder, never to the user's own cache.
export XDG_CACHE_HOME="$dir/test-cache"
echo "== tests, each executable whole and shuffled"
run_whole "$dir"

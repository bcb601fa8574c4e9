#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: each case alone through
# CTest, then each test executable once as a whole in shuffled order (a test that leaves
# global state behind fails there). Then builds the library tests with AddressSanitizer
# and UndefinedBehaviorSanitizer and runs each executable once as a whole, leaving out the
# cases whose time goes to an outside python3 reader (PK_SANITIZE_SKIP). Set
# PK_SKIP_SANITIZE=1 to skip the second pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc)

# Both builds compile with clang and precompiled GoogleTest headers: on this code clang
# takes about a third less time than GCC, and its precompiled headers load cheaply, which
# saves most of what every test source spends in GoogleTest's headers. The program's own
# build (scripts/run.sh) uses the same compiler, so what the tests build is what runs.
export CC=${CC:-clang} CXX=${CXX:-clang++}

# Cases that spend their time in python3 (checking files with an independent reader); the
# sanitizers see nothing there that the normal pass does not.
PK_SANITIZE_SKIP=${PK_SANITIZE_SKIP:-"KxZLib.BlocksAreReadByAnIndependentZlibAndTheOtherWayRound:KxZLib.LevelIsPassedToZlib:PageFileTest.ThumbnailIsAJpegOfThePageAtTheChosenSize:JpegTest.ThumbnailFileIsBaselineJpegAtQuality100With420Sampling:JpegTest.GreyJpegReadsAsEqualChannels:GdiPng.IndependentReaderSeesTheSamePixels"}

# run_whole BUILD_DIR [gtest flags...]: every test executable of the build once, shuffled,
# from the build folder (the tests' working folder), $jobs at a time.
run_whole() {
  local dir=$1
  shift
  local list
  list=$(find "$dir/bin" -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort)
  [[ -n "$list" ]] || { echo "no test executables in $dir/bin"; return 1; }
  (cd "$dir" && printf '%s\n' $list | xargs -P "$jobs" -I{} bash -c '
      log=$(mktemp)
      if "$1" --gtest_shuffle --gtest_brief=1 "${@:2}" >"$log" 2>&1; then
        echo "passed: $(basename "$1")"
      else
        cat "$log"; echo "FAILED: $(basename "$1")"; rm -f "$log"; exit 255
      fi
      rm -f "$log"' _ {} "$@")
}

echo "== build"
BUILD_DIR="$root/build" bash scripts/build.sh
echo "== tests"
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600)
echo "== tests, each executable whole and shuffled"
run_whole "$root/build"

if [[ "${PK_SKIP_SANITIZE:-0}" != 1 ]]; then
  echo "== sanitizer build"
  BUILD_DIR="$root/build-asan" bash scripts/build.sh -DPK_SANITIZE=ON -DPK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  echo "== sanitizer tests"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_whole "$root/build-asan" "--gtest_filter=-$PK_SANITIZE_SKIP"
fi

#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test; then builds the
# library tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them again. Set PK_SKIP_SANITIZE=1 to skip the second pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc)
echo "== build"
BUILD_DIR="$root/build" bash scripts/build.sh
echo "== tests"
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600)

if [[ "${PK_SKIP_SANITIZE:-0}" != 1 ]]; then
  echo "== sanitizer build"
  BUILD_DIR="$root/build-asan" bash scripts/build.sh -DPK_SANITIZE=ON -DPK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  echo "== sanitizer tests"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 900)
fi

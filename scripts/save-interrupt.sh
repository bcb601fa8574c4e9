#!/usr/bin/env bash
# The long save-interruption run: a page save killed at COUNT random moments
# (default 1000), each followed by an open that must see the old page or the
# new one, then the every-operation failure and kill loops of the test suite.
# Builds the document tests first (into build/ or $BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
count=${1:-1000}
case "$count" in ''|*[!0-9]*) echo "usage: $0 [count]" >&2; exit 2 ;; esac
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target test_document
exe=$(find "$build" -name test_document -type f -perm -u+x | head -n 1)
PK_SAVE_INTERRUPT_KILLS=$count "$exe" --gtest_filter='SaveInterrupt.*:StorySaveInterrupt.*'

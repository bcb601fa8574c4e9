#!/usr/bin/env bash
# Kills the program at random moments while it saves a page, many times (500
# unless a count is given), and checks after each kill that the page on disk is
# the old one or the new one and opens. Builds the end-to-end test first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
kills=${1:-500}
[[ "$kills" =~ ^[0-9]+$ ]] || { echo "usage: $0 [runs]" >&2; exit 2; }
export CC=${CC:-clang} CXX=${CXX:-clang++}
BUILD_DIR="$root/build" bash scripts/build.sh >/dev/null
cd build
PK_E2E_KILLS=$kills ./bin/test_e2e --gtest_filter='MainRoad.KilledWhileSavingLeavesTheOldOrTheNewPage'

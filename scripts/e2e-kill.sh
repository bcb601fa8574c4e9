#!/usr/bin/env bash
# Kills the program at random moments while it saves, many times, and checks
# after each kill that what is on disk is the old or the new and opens: a page
# saved at exit (500 runs unless a count is given), then a story's pages saved
# with File > Save All (100 runs unless a second count is given). Builds the
# end-to-end test first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
kills=${1:-500}
storyKills=${2:-100}
[[ "$kills" =~ ^[0-9]+$ && "$storyKills" =~ ^[0-9]+$ ]] || { echo "usage: $0 [page runs] [story runs]" >&2; exit 2; }
export CC=${CC:-clang} CXX=${CXX:-clang++}
BUILD_DIR="$root/build" bash scripts/build.sh >/dev/null
cd build
PK_E2E_KILLS=$kills ./bin/test_e2e --gtest_filter='MainRoad.KilledWhileSavingLeavesTheOldOrTheNewPage'
PK_E2E_STORY_KILLS=$storyKills ./bin/test_e2e \
  --gtest_filter='ManuscriptRoad.KilledWhileSavingTheStoryLeavesEachPageOldOrNew'

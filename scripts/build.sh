#!/usr/bin/env bash
# Configures and builds the project into build/ (or the folder in $BUILD_DIR).
# Extra arguments are passed to CMake's configure step. $PK_TARGETS names the
# targets to build (all when unset); $PK_JOBS the jobs (all cores when unset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Paths below the checkout's parent are hashed relative, so side-by-side checkouts
# (git worktrees) share ccache's results.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
# Builds carry debug information, which makes ccache hash the build folder too unless told
# not to: without this a second worktree compiled everything again (the debug information's
# folder then names the first worktree, which only debuggers notice).
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# Sources built with a precompiled header are cached only with this sloppiness.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
targets=()
for t in ${PK_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "${PK_JOBS:-$(nproc)}" "${targets[@]}"

#!/usr/bin/env bash
# Compiles every source of the tree with GCC in syntax-only mode, with the project's
# warnings made errors: the program, plug-ins, tests and benchmarks must build with Debian's
# default compiler as well as with clang (which CI builds and runs the tests with). Only the
# compiler's front end runs, so this costs a fraction of a build; warnings that GCC gives only
# when it optimises are left to a real GCC build (`CC=gcc CXX=g++ bash scripts/build.sh`).
# BUILD_DIR names the folder it configures (build-gcc by default); PK_JOBS the jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${BUILD_DIR:-$root/build-gcc}
jobs=${PK_JOBS:-$(nproc)}
# GCC 12 (Debian 12's compiler, which scripts/install-deps.sh installs), or the system's g++.
cc=gcc-12 cxx=g++-12
command -v "$cxx" >/dev/null || cc=gcc cxx=g++
command -v "$cxx" >/dev/null || { echo "gcc-check: g++-12 is not installed" >&2; exit 1; }

# Configuring writes compile_commands.json; nothing is built. The benchmarks are configured
# too, so their sources are checked wherever their libraries are installed. Not in unity
# batches: a unity build writes no compile commands (and its batches are not the sources).
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DPK_UNITY=OFF \
  -DPK_SANITIZE=OFF -DPK_BUILD_TESTS=ON >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log"; exit 1; }
[[ -s "$dir/compile_commands.json" ]] || { echo "gcc-check: no compile_commands.json in $dir" >&2; exit 1; }

exec python3 "$root/scripts/gcc_check.py" "$dir" "$jobs"

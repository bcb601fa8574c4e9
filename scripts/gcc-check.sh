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
command -v g++ >/dev/null || { echo "gcc-check: g++ is not installed" >&2; exit 1; }

# Configuring writes compile_commands.json; nothing is built. The benchmarks are configured
# too, so their sources are checked wherever their libraries are installed.
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log"; exit 1; }

exec python3 "$root/scripts/gcc_check.py" "$dir" "$jobs"

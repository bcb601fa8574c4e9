#!/usr/bin/env bash
# Installs what the tests need, builds the project with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, -O1; the tests' own sources uninstrumented at -O0, and
# without UBSan's dynamic type check: see CMakeLists.txt), and runs every test there: each test executable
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

# Each page operation (a free function taking a page or story first) has one definition.
python3 scripts/page-operations.py --check

# PK_TEST_JOBS: the test jobs at a time. The roads spend about half their time waiting for the
# program and the X server (a road alone keeps about half a core busy), so when unset the pass
# runs two jobs a core: on two cores the same roads took 78 s four at a time against 127 s two at
# a time. Each sanitized job may hold a gigabyte and a half, which bounds the count by memory.
cores=$(nproc)
memory_jobs=$(awk '/^MemAvailable:/ { print int($2 / 1572864) }' /proc/meminfo 2>/dev/null || echo 0)
jobs=$((2 * cores))
if ((memory_jobs < jobs)); then jobs=$((memory_jobs > cores ? memory_jobs : cores)); fi
jobs=${PK_TEST_JOBS:-$jobs}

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
# took. The roads (test_e2e) take longer than all the other executables together: they run in
# groups of about equal time, the application's tests (test_app) in groups no longer than a
# road group, and every job is given out longest first (scripts/test-plan.py, by the times in
# scripts/test-seconds.txt), so the run ends with short jobs on every core rather than with
# one long group alone. Each job's gtest report goes to BUILD_DIR/test-results;
# BUILD_DIR/test-seconds.txt then holds this run's times (for scripts/test-seconds.txt when the
# roads have changed much).
run_whole() {
  local dir=$1
  shift
  rm -rf "$dir/test-results"
  mkdir -p "$dir/test-results"
  local plan="$dir/test-results/plan.txt" status=0
  python3 "$root/scripts/test-plan.py" plan "$dir/bin" "$jobs" "$root/scripts/test-seconds.txt" >"$plan"
  [[ -s "$plan" ]] || { echo "no test executables in $dir/bin"; return 1; }
  # Each job by its line of the plan: a group's list of roads is longer than xargs takes.
  (cd "$dir" && seq "$(wc -l <"$plan")" | xargs -P "$jobs" -I{} bash -c '
      IFS=$'"'"'\t'"'"' read -r exe filter seconds < <(sed -n "$1p" "$2")
      name=$(basename "$exe")
      report="test-results/$name.job$1.json"
      [[ "$filter" == "*" ]] || name="$name (a group of about $seconds s)"
      log=$(mktemp)
      # A temporary folder of its own: jobs side by side never see each other'"'"'s files.
      tmp=$(mktemp -d)
      start=$SECONDS
      if TMPDIR="$tmp" "$exe" --gtest_shuffle --gtest_brief=1 --gtest_filter="$filter" --gtest_output="json:$report" "${@:3}" >"$log" 2>&1; then
        echo "passed: $name ($((SECONDS - start)) s)"
      else
        cat "$log"; echo "FAILED: $name ($((SECONDS - start)) s)"; rm -rf "$log" "$tmp"; exit 1
      fi
      rm -rf "$log" "$tmp"' _ {} "$plan" "$@") || status=$?
  python3 "$root/scripts/test-plan.py" times "$dir/test-results" >"$dir/test-seconds.txt" || true
  summary=$(cd "$dir" && python3 "$root/scripts/test-plan.py" summary "$plan" "$dir/test-results") || summary="the summary could not be read"
  return $status
}

# The time a phase of the run takes, wall and processor: CI machines are shared, so the
# processor seconds (user and system, of every process the phase ran and waited for) are the
# figure that compares between runs, and their share of the wall time on the cores this run
# may use says whether the cores were kept busy. `times` runs in this shell itself (in a
# subshell it would count that subshell's children only), so it writes to a file.
cpu_file=$(mktemp)
cpu_read() {
  awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.0f\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_file"
}
phase_start() {
  phase_wall=$SECONDS
  times >"$cpu_file"
  phase_cpu=$(cpu_read)
}
phase_end() {
  local wall=$((SECONDS - phase_wall)) cpu
  times >"$cpu_file"
  cpu=$(($(cpu_read) - phase_cpu))
  echo "$1: $wall s, $cpu processor seconds ($((wall > 0 ? 100 * cpu / (wall * cores) : 0)) % of $cores cores)"
}

phase_start
if [[ "${PK_PLAIN:-0}" == 1 ]]; then
  dir="$root/build"
  echo "== build (plain)"
  BUILD_DIR="$dir" bash scripts/build.sh
else
  dir="$root/build-asan"
  echo "== sanitizer build"
  # Unity batches (cmake/PkUnity.cmake) take a third off the build's time here.
  BUILD_DIR="$dir" bash scripts/build.sh -DPK_SANITIZE=ON -DPK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DPK_UNITY=ON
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
phase_end "the build"
if [[ "${PK_PER_CASE:-0}" == 1 ]]; then
  echo "== tests, each case alone"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600)
fi
# Whatever the programs under test cache (fontconfig's own cache among them) goes to the
# build folder, never to the user's own cache.
export XDG_CACHE_HOME="$dir/test-cache"
# The GCC check (scripts/gcc-check.sh: every source through GCC's front end, warnings as
# errors, about 20 CPU-minutes) beside the tests where the machine has the cores for both; it
# configures a folder of its own (build-gcc: GCC's compile commands, which a unity build does
# not write). On fewer cores it would lengthen the run by more than its share: it is left to
# the landing then.
gcc_pid=""
gcc_log="$dir/gcc-check.log"
if (($(nproc) >= 6)); then
  echo "== GCC check (scripts/gcc-check.sh) beside the tests, its messages in $gcc_log"
  PK_JOBS=$((cores / 3 > 2 ? cores / 3 : 2)) BUILD_DIR="$root/build-gcc" bash scripts/gcc-check.sh >"$gcc_log" 2>&1 &
  gcc_pid=$!
else
  echo "== GCC check skipped ($(nproc) cores, fewer than 6): run scripts/gcc-check.sh before landing"
fi
echo "== tests, each executable whole and shuffled"
status=0
phase_start
run_whole "$dir" || status=$?
phase_end "the tests"
if [[ -n "$gcc_pid" ]]; then
  if wait "$gcc_pid"; then
    tail -n 1 "$gcc_log"
  else
    cat "$gcc_log"
    echo "FAILED: the GCC check (scripts/gcc-check.sh)"
    status=1
  fi
fi
# One last line for CI tools: every test case of the pass, passed and failed.
rm -f "$cpu_file"
echo "${summary:-0 passed, 0 failed}"
exit $status

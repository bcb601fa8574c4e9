#!/usr/bin/env bash
# Installs the benchmark packages, builds pk_bench with the program's compiler and
# build type (clang, RelWithAsserts: the flags scripts/run.sh and scripts/test.sh build
# with) in build-bench/, and measures the pairs of bench/goals.txt.
#
# Each pair (a case and its reference: the public library or plain code doing the same
# work) runs in a process of its own, pinned to one core (taskset), with its repetitions
# interleaved at random between the two sides; every repetition runs several iterations
# (--benchmark_min_time). Every pair checks both sides' outputs before the timing (a pair
# whose check fails reports an error instead of a time). The script prints, per pair: the
# median time of each side, the ratio of the medians, its spread (half the interquartile
# range of the ratios of every repetition of the case to every repetition of the
# reference), the goal and whether it is met, and the load average when the pair ran.
# A pair whose spread is larger than its distance from the goal is run once more with
# twice the repetitions and the second figure kept ("again").
#
# Under each pair the script names the vector paths its kernels took (pk_bench's last line,
# bench/KernelPathsReport.cpp: the processor's widest path, the one allowed, and each kernel
# that ran with its paths; kxKernelPath.h); PK_KERNEL_PATH=sse2 (plain, avx2) runs the
# narrower paths on a wider processor, and caps OpenCV (OPENCV_CPU_DISABLE) and pixman
# (PIXMAN_DISABLE) alike.
#
# The commit, the compiler, the core count and the pinned core head the table; the table
# also goes to build-bench/bench-results.md.
#
# Environment: BENCH_CPU (the core to pin, default the last one), BENCH_REPS (repetitions,
# default 9), BENCH_MIN_TIME (seconds per repetition, default 0.2), BENCH_FILTER (a
# regular expression: only the pairs whose case or reference matches), BENCH_BUILD_DIR.
# Arguments go to pk_bench unchanged.
#
# --peers: the program beside Krita, MyPaint and GIMP instead (bench/peers/peers.py): pen to
# screen, start, memory, export and filters, on one private Xvfb, each program in turn in an
# order shuffled every round; PEERS_ROUNDS rounds (default 2). The table goes to
# build-bench/peers/peers.md; PEERS_* variables are described in bench/peers/peers.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --bench

if [[ "${1:-}" == "--peers" ]]; then
  build=${BENCH_BUILD_DIR:-$root/build-bench}
  export CC=${CC:-clang} CXX=${CXX:-clang++}
  BUILD_DIR="$build" PK_TARGETS="pk_bench PK_MAX pk_pen_probe pk_bench_page_file" bash scripts/build.sh \
    -DCMAKE_BUILD_TYPE=RelWithAsserts -DPK_BUILD_BENCH=ON -DPK_SANITIZE=OFF
  PYTHON=python3
  [[ -x /usr/bin/python3 ]] && PYTHON=/usr/bin/python3
  mkdir -p "$build/peers"
  exec "$PYTHON" bench/peers/peers.py "$build" "$build/peers/peers.json" "${PEERS_ROUNDS:-2}"
fi

build=${BENCH_BUILD_DIR:-$root/build-bench}
export CC=${CC:-clang} CXX=${CXX:-clang++}
BUILD_DIR="$build" PK_TARGETS=pk_bench bash scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithAsserts \
  -DPK_BUILD_BENCH=ON -DPK_SANITIZE=OFF

PYTHON=python3
[[ -x /usr/bin/python3 ]] && PYTHON=/usr/bin/python3
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
commit=$(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . 2>/dev/null || echo "+changes")
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
compiler="$compiler ($("$compiler" --version | head -n1)), $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"

"$PYTHON" - "$build" "$cpu" "$commit" "$compiler" "${BENCH_REPS:-9}" "${BENCH_MIN_TIME:-0.2}" \
  "${BENCH_FILTER:-}" "$@" <<'PY'
import json, os, re, statistics, subprocess, sys, time

build, cpu, commit, compiler, reps, min_time, only = sys.argv[1:8]
extra = sys.argv[8:]
reps = int(reps)
binary = os.path.join(build, "bin", "pk_bench")

# A capped run (PK_KERNEL_PATH) caps the references' libraries alike, so that both sides
# use the instructions the narrower processor has: OpenCV's dispatched paths and pixman's
# fast paths above the cap are turned off.
CAPS = {
    "plain": ("SSE3,SSSE3,SSE4.1,SSE4.2,POPCNT,AVX,FP16,AVX2,FMA3,AVX512F", "mmx sse2 ssse3 avx2"),
    "sse2": ("SSE3,SSSE3,SSE4.1,SSE4.2,POPCNT,AVX,FP16,AVX2,FMA3,AVX512F", "ssse3 avx2"),
    "avx2": ("AVX512F", ""),
}
cap = CAPS.get(os.environ.get("PK_KERNEL_PATH", ""))
if cap:
    os.environ.setdefault("OPENCV_CPU_DISABLE", cap[0])
    if cap[1]:
        os.environ.setdefault("PIXMAN_DISABLE", cap[1])
root = os.path.dirname(os.path.dirname(os.path.abspath(binary)))

pairs = []
with open("bench/goals.txt") as f:
    for line in f:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        case, ref, goal, what = [p.strip() for p in line.split(" | ", 3)]
        if only and not (re.search(only, case) or re.search(only, ref)):
            continue
        pairs.append((case, ref, None if goal == "-" else float(goal), what))

# Suffixes the library adds to a name; the time kind follows from them.
SUFFIX = r"(/(real_time|manual_time|process_time|iterations:[0-9]+|repeats:[0-9]+|min_time:[0-9.]+s?|threads:[0-9]+))*"

def base(name):
    return re.sub(SUFFIX + "$", "", name)

def run(case, ref, repetitions):
    names = "|".join(re.escape(n) for n in (case, ref))
    out = os.path.join(build, "bench-pair.json")
    load = os.getloadavg()[0]
    cmd = ["taskset", "-c", cpu, binary, "--benchmark_filter=^(%s)%s$" % (names, SUFFIX),
           "--benchmark_repetitions=%d" % repetitions, "--benchmark_enable_random_interleaving=true",
           "--benchmark_min_time=%s" % min_time, "--benchmark_out=" + out, "--benchmark_out_format=json",
           "--benchmark_format=json"] + extra
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    load = max(load, os.getloadavg()[0])
    # pk_bench's last line names the vector paths its kernels took (bench/KernelPathsReport.cpp).
    named = re.findall(r"^kernel paths: (.*)$", proc.stderr, re.M)
    paths = named[-1] if named else "-"
    times, errors, unit = {case: [], ref: []}, [], {}
    try:
        data = json.load(open(out))
    except (OSError, ValueError):
        return None, "no output (exit %d) %s" % (proc.returncode, proc.stderr.strip()[-200:]), load, paths
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors.append("%s: %s" % (base(name), b.get("error_message", "error")))
            continue
        if b.get("run_type") != "iteration":
            continue
        key = base(name)
        if key not in times:
            continue
        # A side timed by hand or by wall time reports its wall time; the others CPU time.
        wall = name.endswith("/manual_time") or "/real_time" in name
        times[key].append(b["real_time"] if wall else b["cpu_time"])
        unit[key] = b["time_unit"]
    if errors:
        return None, "; ".join(sorted(set(errors))), load, paths
    if not times[case] or not times[ref]:
        return None, "not built or not found (%s)" % proc.stderr.strip()[-200:], load, paths
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    a = [t * scale[unit[case]] for t in times[case]]
    b = [t * scale[unit[ref]] for t in times[ref]]
    ratios = sorted(x / y for x in a for y in b)
    q = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratios[0]] * 3
    ratio = statistics.median(a) / statistics.median(b)
    return (statistics.median(a), statistics.median(b), ratio, (q[2] - q[0]) / 2, len(a), len(b)), None, load, paths

rows = []
cores = os.cpu_count()
print("commit %s; compiler %s; %d cores, pinned to core %s; %d repetitions, %s s each%s"
      % (commit, compiler, cores, cpu, reps, min_time,
         "; PK_KERNEL_PATH=" + os.environ["PK_KERNEL_PATH"] if os.environ.get("PK_KERNEL_PATH") else ""))
print("%-28s %-30s %10s %10s %7s %7s %5s %4s %5s" % ("case", "reference", "case ms", "ref ms", "ratio",
                                                     "spread", "goal", "met", "load"))
for case, ref, goal, what in pairs:
    result, error, load, paths = run(case, ref, reps)
    again = ""
    if result and goal is not None and result[3] > abs(goal - result[2]):
        result2, error2, load2, paths2 = run(case, ref, 2 * reps)
        if result2:
            result, load, again, paths = result2, max(load, load2), " again", paths2
    goal_text = "-" if goal is None else "%.2f" % goal
    if error:
        print("%-28s %-30s %s" % (case, ref, error))
        rows.append("| `%s` | `%s` | error: %s | | %s | - | %.1f | %s | %s |" % (case, ref, error, goal_text, load,
                                                                        paths, what))
        continue
    ta, tb, ratio, spread, na, nb = result
    met = "-" if goal is None else ("yes" if ratio <= goal else "no")
    if goal is not None and spread > abs(goal - ratio):
        met += " (within spread)"
    print("%-28s %-30s %10.3f %10.3f %7.2f %7.2f %5s %4s %5.1f%s" % (case, ref, ta, tb, ratio, spread, goal_text,
                                                                    met, load, again))
    # The vector paths the pair's kernels took (kxKernelPath.h), after the processor's own.
    print("%-28s paths: %s" % ("", paths))
    rows.append("| `%s` | `%s` | %.2f | %.2f | %s | %s | %.3g / %.3g ms | %.1f%s | %s | %s |"
                % (case, ref, ratio, spread, goal_text, met, ta, tb, load, again, paths, what))
    sys.stdout.flush()

with open(os.path.join(build, "bench-results.md"), "w") as f:
    f.write("%s UTC, commit %s, %s, %d cores, pinned to core %s, %d repetitions of %s s each\n\n"
            % (time.strftime("%Y-%m-%d %H:%M", time.gmtime()), commit, compiler, cores, cpu, reps, min_time))
    f.write("| case | reference | ratio (median) | spread | goal | met | case / reference | load | paths | what |\n")
    f.write("|---|---|---|---|---|---|---|---|---|---|\n")
    f.write("\n".join(rows) + "\n")
print("\ntable: %s" % os.path.join(build, "bench-results.md"))
PY

#!/usr/bin/env bash
# Installs the benchmark packages, builds pk_bench in build-bench/ (optimised,
# no sanitizers) and runs it. Every case "X" is measured beside its reference
# "X_Ref" (the public library or plain code doing the same work) in the same
# run (repetitions interleaved at random, so a change of machine load hits both
# alike); the script prints the median CPU time of each case divided by its
# reference's (CPU time, as wall time suffers most from other load).
# Extra arguments go to pk_bench (e.g. --benchmark_filter=ZLib).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --bench

build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPK_BUILD_TESTS=OFF \
  -DPK_BUILD_BENCH=ON -DPK_SANITIZE=OFF >/dev/null
cmake --build "$build" --target pk_bench -j "$(nproc)"

out="$build/bench.json"
"$build/bin/pk_bench" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@"

PYTHON=python3
[[ -x /usr/bin/python3 ]] && PYTHON=/usr/bin/python3
"$PYTHON" - "$out" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
times = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    name = b.get("run_name", b["name"])
    # Cases timed by hand (UseManualTime) measure work outside the process, such as
    # a reference program it starts: their wall time is the figure.
    times[name] = b["real_time"] if name.endswith("/manual_time") else b["cpu_time"]
print("\n%-44s %12s %12s %7s" % ("case", "time", "reference", "ratio"))
for name, t in sorted(times.items()):
    base, _, args = name.partition("/")
    if base.endswith("_Ref"):
        continue
    ref = base + "_Ref" + ("/" + args if args else "")
    if ref in times:
        print("%-44s %12.1f %12.1f %7.2f" % (name, t, times[ref], t / times[ref]))
ctx = data["context"]
print("\ncores: %s, date: %s, load average: %s" % (ctx.get("num_cpus"), ctx.get("date"), ctx.get("load_avg")))
PY

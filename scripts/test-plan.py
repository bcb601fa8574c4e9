#!/usr/bin/env python3
"""The order of scripts/test.sh's test pass, and the times it takes for it.

plan BIN JOBS SECONDS: one line a job, "executable<TAB>filter<TAB>seconds", longest first.
The roads (test_e2e) take longer than all the other executables together: they are packed
into 3 x JOBS groups of about equal time (each group one process, its roads shuffled in
it), and every job is given out longest first, so the last to start are the short ones and
no road group decides the run's end alone. The application's tests (test_app) take longer
than a road group: they are packed into as many groups as keep each within a road group's
time, so that no one job sets the run's end. The times come from SECONDS (lines "seconds
name", name an executable or "executable/Suite.Test" for the split ones): a road or
executable it does not know counts as a long one, so that it starts early; a test of
test_app it does not know as the average of its others.

times RESULTS: the lines of a new SECONDS file from the gtest JSON reports in RESULTS (a
test pass writes them), for scripts/test-seconds.txt when the roads have changed.

summary PLAN RESULTS: the pass's count of test cases, "N passed, N failed", from the report
of each job of PLAN (RESULTS/<executable>.job<line>.json). A job that left no readable report
(it crashed or was killed) counts every case of its filter as failed.
"""
import glob
import json
import math
import os
import subprocess
import sys

ROADS = "test_e2e"
# Executables split into groups of their tests, the roads first (their groups set the size of
# the others').
SPLIT = (ROADS, "test_app")
UNKNOWN_ROAD, UNKNOWN_EXECUTABLE = 60.0, 30.0
# Roads whose tests are the steps of one walk (a later step walks the earlier ones first when
# they did not run in its process): they stay in one group, as "Suite.*".
WHOLE_SUITES = ("ComicRoad",)


def read_seconds(path):
    known = {}
    if os.path.exists(path):
        for line in open(path):
            parts = line.split()
            if len(parts) == 2 and not line.startswith("#"):
                known[parts[1]] = float(parts[0])
    return known


def roads(exe):
    out = subprocess.run([exe, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    suite, names = None, []
    for line in out.splitlines():
        if not line.strip() or line.startswith("Running main"):
            continue
        if not line.startswith(" "):
            suite = line.split()[0]
        else:
            names.append(suite + line.split()[0])
    return names


def pack(timed, count):
    """The (seconds, test) pairs in `count` groups of about equal time: each test, longest
    first, into the group with least time so far."""
    groups = [[0.0, []] for _ in range(max(1, min(count, len(timed))))]
    for t, name in sorted(timed, reverse=True):
        g = min(groups, key=lambda g: g[0])
        g[0] += t
        g[1].append(name)
    return groups


def plan(bin_dir, jobs, seconds):
    known = read_seconds(seconds)
    work = []  # (seconds, executable, filter)
    exes = {}
    for exe in sorted(glob.glob(os.path.join(bin_dir, "test_*"))):
        if os.path.isfile(exe) and os.access(exe, os.X_OK):
            exes[os.path.basename(exe)] = exe
    group_seconds = None  # a road group's time
    for name in sorted(exes, key=lambda n: (n not in SPLIT, SPLIT.index(n) if n in SPLIT else 0, n)):
        exe = exes[name]
        if name not in SPLIT:
            work.append((known.get(name, UNKNOWN_EXECUTABLE), exe, "*"))
            continue
        tests = roads(exe)
        if name == ROADS:
            timed, whole = [], {}
            for r in tests:
                suite = r.split(".")[0]
                t = known.get(name + "/" + r, UNKNOWN_ROAD)
                if suite in WHOLE_SUITES:
                    whole[suite] = whole.get(suite, 0.0) + t
                else:
                    timed.append((t, r))
            timed += [(t, suite + ".*") for suite, t in whole.items()]
            groups = pack(timed, 3 * jobs)
            group_seconds = max(g[0] for g in groups)
        else:
            times_of = {r: known[name + "/" + r] for r in tests if name + "/" + r in known}
            if times_of:
                unknown = sum(times_of.values()) / len(times_of)
            else:  # only the executable's whole time is known: its tests share it
                unknown = known.get(name, UNKNOWN_EXECUTABLE) / max(1, len(tests))
            timed = [(times_of.get(r, unknown), r) for r in tests]
            total = sum(t for t, _ in timed)
            bound = group_seconds or total / max(1, jobs)
            groups = pack(timed, math.ceil(total / bound) if bound > 0 else 1)
        for t, names in groups:
            work.append((t, exe, ":".join(names)))
    for t, exe, flt in sorted(work, key=lambda w: -w[0]):
        print(f"{exe}\t{flt}\t{t:.0f}")


def times(results):
    rows = {}
    for report in glob.glob(os.path.join(results, "*.json")):
        data = json.load(open(report))
        exe = os.path.basename(report).split(".")[0]
        if exe in SPLIT:
            for suite in data.get("testsuites", []):
                for test in suite.get("testsuite", []):
                    rows[exe + "/" + suite["name"] + "." + test["name"]] = float(test["time"].rstrip("s"))
        else:
            rows[exe] = rows.get(exe, 0.0) + float(data["time"].rstrip("s"))
    for name, t in sorted(rows.items()):
        print(f"{t:.0f} {name}")


def job_cases(exe, flt):
    """The cases a job's filter names, from the executable's own listing."""
    out = subprocess.run([exe, "--gtest_list_tests", "--gtest_filter=" + flt],
                         capture_output=True, text=True).stdout
    return [l for l in out.splitlines() if l.startswith(" ") and l.strip()]


def summary(plan_file, results):
    passed = failed = skipped = 0
    lost = []
    for number, line in enumerate(open(plan_file), start=1):
        exe, flt, _ = line.rstrip("\n").split("\t")
        report = os.path.join(results, f"{os.path.basename(exe)}.job{number}.json")
        try:
            data = json.load(open(report))
        except (OSError, ValueError):
            count = len(job_cases(exe, flt)) or 1
            failed += count
            lost.append(f"{os.path.basename(exe)} (job {number}: {count} cases without a report)")
            continue
        for suite in data.get("testsuites", []):
            for test in suite.get("testsuite", []):
                if test.get("failures"):
                    failed += 1
                elif test.get("result") == "SKIPPED":
                    skipped += 1
                elif test.get("status", "RUN") == "RUN":
                    passed += 1
    for job in lost:
        print("no report: " + job)
    if skipped:
        print(f"{skipped} skipped")
    print(f"{passed} passed, {failed} failed")


if __name__ == "__main__":
    if sys.argv[1:2] == ["plan"] and len(sys.argv) == 5:
        plan(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1:2] == ["times"] and len(sys.argv) == 3:
        times(sys.argv[2])
    elif sys.argv[1:2] == ["summary"] and len(sys.argv) == 4:
        summary(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)

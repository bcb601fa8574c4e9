#!/usr/bin/env python3
"""The order of scripts/test.sh's test pass, and the times it takes for it.

plan BIN JOBS SECONDS: one line a job, "executable<TAB>filter<TAB>seconds", longest first.
The roads (test_e2e) take longer than all the other executables together: they are packed
into 3 x JOBS groups of about equal time (each group one process, its roads shuffled in
it), and every job is given out longest first, so the last to start are the short ones and
no road group decides the run's end alone. The times come from SECONDS (lines "seconds
name", name an executable or "test_e2e/Suite.Road"): a road or executable it does not know
counts as a long one, so that it starts early.

times RESULTS: the lines of a new SECONDS file from the gtest JSON reports in RESULTS (a
test pass writes them), for scripts/test-seconds.txt when the roads have changed.
"""
import glob
import json
import os
import subprocess
import sys

ROADS = "test_e2e"
UNKNOWN_ROAD, UNKNOWN_EXECUTABLE = 60.0, 30.0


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


def plan(bin_dir, jobs, seconds):
    known = read_seconds(seconds)
    work = []  # (seconds, executable, filter)
    for exe in sorted(glob.glob(os.path.join(bin_dir, "test_*"))):
        name = os.path.basename(exe)
        if not (os.path.isfile(exe) and os.access(exe, os.X_OK)):
            continue
        if name != ROADS:
            work.append((known.get(name, UNKNOWN_EXECUTABLE), exe, "*"))
            continue
        timed = sorted(((known.get(ROADS + "/" + r, UNKNOWN_ROAD), r) for r in roads(exe)), reverse=True)
        groups = [[0.0, []] for _ in range(min(3 * jobs, len(timed)))]
        for t, r in timed:  # each road into the group with least time so far
            g = min(groups, key=lambda g: g[0])
            g[0] += t
            g[1].append(r)
        for t, names in groups:
            work.append((t, exe, ":".join(names)))
    for t, exe, flt in sorted(work, key=lambda w: -w[0]):
        print(f"{exe}\t{flt}\t{t:.0f}")


def times(results):
    rows = {}
    for report in glob.glob(os.path.join(results, "*.json")):
        data = json.load(open(report))
        exe = os.path.basename(report).split(".")[0]
        if exe == ROADS:
            for suite in data.get("testsuites", []):
                for test in suite.get("testsuite", []):
                    rows[ROADS + "/" + suite["name"] + "." + test["name"]] = float(test["time"].rstrip("s"))
        else:
            rows[exe] = rows.get(exe, 0.0) + float(data["time"].rstrip("s"))
    for name, t in sorted(rows.items()):
        print(f"{t:.0f} {name}")


if __name__ == "__main__":
    if sys.argv[1:2] == ["plan"] and len(sys.argv) == 5:
        plan(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1:2] == ["times"] and len(sys.argv) == 3:
        times(sys.argv[2])
    else:
        sys.exit(__doc__)

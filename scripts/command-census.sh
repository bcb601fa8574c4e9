#!/usr/bin/env bash
# The whole command census on the optimised build: every command that a menu
# item or key reaches, in every state (one road case a state, PK_CENSUS=full),
# its dialogs closed with Cancel and with OK. The states' columns make the
# outcome table that replaces the generated section of docs/COMMANDS.md, with
# its counts. CI runs every cell the table has on, reads the greyed ones from
# one walk of the menus a state and types their keys once (they must do
# nothing), under the sanitizers as part of test_e2e.
#   bash scripts/command-census.sh            # build, run, write the table
#   BUILD_DIR=build-x bash scripts/command-census.sh
#   PK_CENSUS_JOBS=3                          # states run at once (each its own Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${BUILD_DIR:-build}"
if [[ ! -x "$build/bin/test_e2e" || "${PK_NO_BUILD:-}" != 1 ]]; then
  BUILD_DIR="$build" PK_TARGETS="${PK_TARGETS:-pk_program test_e2e}" bash scripts/build.sh
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cases=$(cd "$build" && ./bin/test_e2e --gtest_list_tests --gtest_filter='CommandCensusRoad.*' |
  awk '/^ / {print "CommandCensusRoad." $1}')
status=0
# One process a state, each with its own Xvfb and program.
echo "$cases" | (cd "$build" && PK_CENSUS=full PK_CENSUS_OUT="$out" xargs -P "${PK_CENSUS_JOBS:-3}" -I{} \
  sh -c './bin/test_e2e --gtest_filter={} >"$0/{}.log" 2>&1 || { echo "command-census: {} failed (log $0/{}.log)"; \
    cp "$0/{}.log" "'"$root/$build"'/e2e/" 2>/dev/null; exit 1; }' "$out") || status=$?
python3 - "$out" docs/COMMANDS.md "$(git rev-parse --short HEAD)" <<'PY'
import glob, os, sys
folder, doc, commit = sys.argv[1:4]
# The table's columns, in the order of the road's states.
states = ["drawing layer", "selection", "vector layer", "layer group", "locked layer", "story window", "no document"]
rows, order, faults = {}, [], []
for state in states:
    path = os.path.join(folder, state + ".tsv")
    if not os.path.exists(path):
        sys.exit("command-census: no column for the state " + state)
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if len(f) < 7:
            continue
        name, menu, key, kind, how, fault, known = f[:7]
        if name not in rows:
            rows[name] = {"menu": "", "key": key, "cells": {}}
            order.append(name)
        if menu and not rows[name]["menu"]:
            rows[name]["menu"] = menu
        cell = kind
        if fault:
            cell += " (fault)"
            faults.append("- %s (%s): %s" % (name, state, fault))
        elif known:
            cell += " (known fault)"
        if known:
            faults.append("- %s (%s), mended elsewhere: %s" % (name, state, known))
        rows[name]["cells"][state] = (kind, cell, bool(fault), bool(known))
# A row no item and no key reaches in any state is no command of the census.
order = [n for n in order if any(c[0] != "-" for c in rows[n]["cells"].values())]
counts = {k: 0 for k in ("worked", "said why", "greyed", "silent", "ended", "-")}
faulty = known_cells = silent_known = 0
for name in order:
    for kind, cell, fault, known in rows[name]["cells"].values():
        counts[kind] = counts.get(kind, 0) + 1
        faulty += fault
        known_cells += known and not fault
        silent_known += kind in ("silent", "ended") and known and not fault
lines = ["Commands: %d; states: %d; outcomes: worked %d, said why %d, greyed %d, silent %d%s, ended %d; "
         "not reached (no item, no key) %d; cells with a fault: %d, with a fault mended elsewhere: %d."
         % (len(order), len(states), counts["worked"], counts["said why"], counts["greyed"], counts["silent"],
            " (of them mended elsewhere %d)" % silent_known if silent_known else "", counts["ended"],
            counts["-"], faulty, known_cells), ""]
lines.append("| command | reached by | " + " | ".join(states) + " |")
lines.append("|---|---|" + "---|" * len(states))
for name in order:
    r = rows[name]
    reached = ", ".join(x for x in (r["menu"], "`%s`" % r["key"] if r["key"] else "") if x)
    cells = [r["cells"].get(s, ("", "", False, False))[1] for s in states]
    lines.append("| %s | %s | %s |" % (name, reached, " | ".join(cells)))
if faults:
    lines += ["", "Faults:", ""] + faults
table = "\n".join(lines)
begin, end = "<!-- command census: begin -->", "<!-- command census: end -->"
text = open(doc, encoding="utf-8").read()
section = (begin + "\n\nWritten by `bash scripts/command-census.sh` (commit " + commit + ", the optimised build).\n\n"
           + table + "\n\n" + end)
if begin in text and end in text:
    text = text[:text.index(begin)] + section + text[text.index(end) + len(end):]
else:
    text = text.rstrip() + "\n\n## The command census\n\n" + section + "\n"
open(doc, "w", encoding="utf-8").write(text)
print(lines[0])
PY
echo "command-census: docs/COMMANDS.md written (the states' runs ended with status $status)"
exit "$status"

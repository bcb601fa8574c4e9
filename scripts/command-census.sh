#!/usr/bin/env bash
# The whole command census on the optimised build: every command that a menu
# item or key reaches, in every state, its dialogs closed with Cancel and with
# OK. Its outcome table replaces the generated section of docs/COMMANDS.md.
# CI runs the cheap part (each command once where it is on) under the
# sanitizers as part of test_e2e.
#   bash scripts/command-census.sh            # build, run, write the table
#   BUILD_DIR=build-x bash scripts/command-census.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
if [[ ! -x "$build/bin/test_e2e" || "${PK_NO_BUILD:-}" != 1 ]]; then
  BUILD_DIR="$build" PK_TARGETS="${PK_TARGETS:-pk_program test_e2e}" bash scripts/build.sh
fi
table="$(mktemp)"
trap 'rm -f "$table"' EXIT
status=0
(cd "$build" && PK_CENSUS=full PK_CENSUS_TABLE="$table" ./bin/test_e2e --gtest_filter='CommandCensusRoad.*') || status=$?
if [[ ! -s "$table" ]]; then
  echo "command-census: the road wrote no table" >&2
  exit 1
fi
python3 - "$table" docs/COMMANDS.md "$(git rev-parse --short HEAD)" <<'PY'
import sys
table, doc, commit = sys.argv[1:4]
begin, end = "<!-- command census: begin -->", "<!-- command census: end -->"
text = open(doc, encoding="utf-8").read()
section = (begin + "\n\nWritten by `bash scripts/command-census.sh` (commit " + commit + ", the optimised build).\n\n"
           + open(table, encoding="utf-8").read().rstrip() + "\n\n" + end)
if begin in text and end in text:
    text = text[:text.index(begin)] + section + text[text.index(end) + len(end):]
else:
    text = text.rstrip() + "\n\n## The command census\n\n" + section + "\n"
open(doc, "w", encoding="utf-8").write(text)
PY
echo "command-census: docs/COMMANDS.md written (road exit status $status)"
exit "$status"

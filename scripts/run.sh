#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
BUILD_DIR="$root/build" bash scripts/build.sh
if [[ -x build/bin/PK_MAX ]]; then
  exec build/bin/PK_MAX "$@"
fi
echo "Built the libraries and their tests into build/bin. The program itself (PK_MAX) is not built yet."

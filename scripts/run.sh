#!/usr/bin/env bash
# Installs what the build needs, builds the program (with the libraries it
# loads; not the tests or benchmarks) and starts it.
# With a display ($DISPLAY) the program opens there. Without one it runs on a
# private Xvfb: a picture of the screen (the main window with its palettes) is
# saved to build/pk_max.png, the program is closed, and the script says where
# the picture is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# The compiler the tests build with (scripts/test.sh).
export CC=${CC:-clang} CXX=${CXX:-clang++}
# A first build compiles in unity batches (cmake/PkUnity.cmake), a third sooner; a build
# folder that exists keeps its own settings.
first_build=()
[[ -e "$root/build/CMakeCache.txt" ]] || first_build=(-DPK_UNITY=ON)
BUILD_DIR="$root/build" PK_TARGETS=pk_program bash scripts/build.sh "${first_build[@]}"
program="$root/build/bin/PK_MAX"

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private server: the display number is the one it chose, with no TCP.
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
# A private runtime folder: this copy neither finds nor hands documents to another one.
mkdir -m 700 "$work/run"
# Without its main preference file the start is a first (reset) start, which
# shows the information notice over the main window.
prefs="${XDG_CONFIG_HOME:-$HOME/.config}/HARBROOK/Quillpage/Max/3.0/Preference/Quillpage.pff"
first_start=0
[[ -e "$prefs" ]] || first_start=1
XDG_RUNTIME_DIR="$work/run" "$program" "$@" &
program_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillpage Max$' | head -n1)
if [[ -z "$window" ]]; then
  echo "The program's main window did not appear." >&2
  exit 1
fi
# The start-up notices are answered as a person would: the requirements notice
# should the machine fall short, then the information notice of a first start.
if (( first_start )); then
  answered=0
  for _ in $(seq 150); do
    for notice in $(xdotool search --onlyvisible --name '运行环境' 2>/dev/null || true); do
      xdotool mousemove --window "$notice" 20 20 key Return
    done
    shown=$(xdotool search --onlyvisible --name '^Quillpage [^M]' 2>/dev/null | head -n1 || true)
    if [[ -n "$shown" ]]; then
      xdotool mousemove --window "$shown" 20 20 key Return
      answered=1
    elif (( answered )); then
      break
    fi
    sleep 0.2
  done
fi
sleep 1  # let the first paint reach the server
# The whole screen: a picture of the main window alone would show its palettes,
# which are windows of their own, as black holes.
xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng > "$root/build/pk_max.png"
xdotool mousemove --window "$window" 400 300 key alt+F4
status=0
wait "$program_pid" || status=$?
program_pid=""
echo "PK_MAX ran on a private X server (no display here) and closed with status $status."
echo "A picture of its screen: $root/build/pk_max.png"

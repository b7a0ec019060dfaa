#!/usr/bin/env bash
# Runs a command under a virtual X server of its own (Xvfb, software OpenGL through Mesa), for
# the window's tests and benchmark: scripts/virtual-display.sh build/app/qxgame --window ...
# The server picks a free display number itself, so any number of runs may overlap.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing (scripts/setup.sh installs xvfb)" >&2; exit 1; }

fifo_dir="$(mktemp -d)"
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp -noreset 3>"$fifo_dir/display" \
  2>"$fifo_dir/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
if ! read -r number <"$fifo_dir/display"; then
  echo "$0: the virtual X server did not start:" >&2
  cat "$fifo_dir/server.log" >&2
  exit 1
fi
export DISPLAY=":$number"
# Mesa's software renderer, whatever the machine has.
export LIBGL_ALWAYS_SOFTWARE=1
status=0
"$@" || status=$?
exit "$status"

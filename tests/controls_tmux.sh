#!/usr/bin/env bash
# Drives the run-time controls in a real terminal (tmux): pause holds the
# picture and the tick count, a single step moves one frame and holds again,
# resume plays on. Usage: tests/controls_tmux.sh [BUILD_DIR]   (default build)
# Exit status 0 when every check passed.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
[ -x "$build/flicplay" ] && [ -f "$build/demo/demo.flc" ] || { echo "build flicplay and demo in $build first"; exit 2; }
session="flicplay-controls-$$"
pane() { tmux capture-pane -p -t "$session"; }
overlay() { pane | head -n 3 | md5sum; }
fail=0
check() { if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1"; fail=1; fi; }
cleanup() { tmux kill-session -t "$session" 2>/dev/null || true; }
trap cleanup EXIT

tmux new-session -d -s "$session" -x 200 -y 60 \
  "cd '$build/demo' && '$build/flicplay' --display=terminal --overlay demo.flc 0; sleep 30"
sleep 2

a=$(overlay); sleep 0.5; b=$(overlay)
check "playing: the picture moves" "$([ "$a" != "$b" ] && echo y)" y

tmux send-keys -t "$session" p; sleep 0.5
a=$(pane); sleep 1.5; b=$(pane)
check "paused: picture and tick count hold" "$([ "$a" = "$b" ] && echo y)" y

tmux send-keys -t "$session" n; sleep 0.7
c=$(pane); sleep 1; d=$(pane)
check "step: one frame on" "$([ "$a" != "$c" ] && echo y)" y
check "step: held again" "$([ "$c" = "$d" ] && echo y)" y

tmux send-keys -t "$session" p; sleep 1
e=$(overlay); sleep 0.5; f=$(overlay)
check "resumed: plays on" "$([ "$e" != "$f" ] && echo y)" y

tmux send-keys -t "$session" Escape; sleep 1
exit "$fail"

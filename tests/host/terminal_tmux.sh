#!/usr/bin/env bash
# The terminal display (--display=terminal) in a real terminal emulator, tmux:
#   - the pane shows the picture in half blocks, in truecolour where
#     COLORTERM says so; Esc ends the run with status 0 and the terminal is
#     handed back as it was (cooked mode, cursor shown, main screen);
#   - at 80 x 24 with TERM=xterm-256color and no COLORTERM only 256-colour
#     sequences; the overlay as text on the last row; Space pauses, s saves
#     the picture shown as flicplay-00001.png, Esc while paused ends the run;
#   - a DISPLAY that does not answer: --display=auto plays in the terminal;
#   - nothing is written while nothing changes: paused, or playing a FLIC
#     whose frames are all alike;
#   - seeks: Left from a pause shows the frame end before, Home the first;
#   - pause holds the picture, the tick count and the frame ends; a step
#     moves exactly one frame end and holds again; resume plays on;
#   - in a batch (--each) > moves to the next file, < back, q ends it all;
#   - at speed x2 a pass of the demo takes half the wall time of one at x1.
# Usage: tests/host/terminal_tmux.sh [BUILD_DIR]   (default build; needs flicplay
# and the demo built there). Prints ok/FAIL per check; exit status 0 when
# every check passed, 1 when one failed, 2 without a build, 77 without tmux.
set -uo pipefail
shopt -s nullglob

command -v tmux >/dev/null || { echo "skip: tmux is not installed"; exit 77; }
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "no build folder ${1:-build}"; exit 2; }
demo="$build/demo"
[ -x "$build/flicplay" ] && [ -f "$demo/demo.flc" ] && [ -f "$demo/CHUNK.NFO" ] ||
  { echo "build flicplay and the demo in $build first"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/flicplay-terminal.XXXXXX")
socket="flicplay-terminal-$$"       # a tmux server of our own, no user config
session="flicplay-$$"
t() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failed=0
check() {   # check NAME COMMAND...: ok when COMMAND succeeds
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed=1; return 1; fi
}
note() { echo "     $*"; }

# run NAME DIR ARGS...: flicplay ARGS in DIR as the pane's only program.
# The terminal's mode before and after goes to NAME.before/NAME.after, the
# exit status to NAME.rc (written last); the pane then stays open as it is.
# Variables for a run are set in NAME.env, when there is one.
cat >"$work/run" <<EOF
#!/bin/sh
name=\$1; cd "\$2" || exit 1; shift 2
[ -f "$work/\$name.env" ] && . "$work/\$name.env"
stty -a >"$work/\$name.before"
"$build/flicplay" "\$@"
status=\$?
stty -a >"$work/\$name.after"
echo \$status >"$work/\$name.rc"
exec sleep 600
EOF
chmod +x "$work/run"

start() {   # start NAME DIR ARGS...: a fresh pane (200 x 60, else $size) running flicplay
  t kill-session -t "$session" 2>/dev/null
  local cmd
  printf -v cmd '%q ' "$work/run" "$@"
  t new-session -d -s "$session" -x "${size%x*}" -y "${size#*x}" "$cmd"
}
size=200x60
pane() { t capture-pane -p -e -t "$session"; }
top_rows() { pane | head -n 3 | md5sum; }
key() { t send-keys -t "$session" "$@"; }
flag() { t display -p -t "$session" "#{$1}"; }
wait_for() {   # wait_for FILE SECONDS: until FILE exists
  local i
  for ((i = 0; i < $2 * 20; i++)); do [ -e "$1" ] && return 0; sleep 0.05; done
  return 1
}
wait_picture() {   # until the pane shows half blocks (at most 10 s)
  local i
  for ((i = 0; i < 200; i++)); do pane | grep -q '▀' && return 0; sleep 0.05; done
  return 1
}
frames() { local f=("$1"/[0-9]*.png); echo ${#f[@]}; }
bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }
mtime() { date -r "$1" +%s.%N; }
has_setting() { tr -s ' ;\n' '\n\n\n' <"$1" | grep -qx -- "$2"; }
# What a key does shows within a few frames, but on a loaded machine a fixed
# pause may end first: the checks that something happens poll for it, and
# those that nothing happens start once the pane has settled.
eventually() {   # eventually SECONDS COMMAND...: until COMMAND succeeds, polling
  local i
  for ((i = 0; i < $1 * 20; i++)); do "${@:2}" && return 0; sleep 0.05; done
  return 1
}
settled() {   # settled COMMAND...: until COMMAND prints the same twice, 0.3 s apart (at most 15 s)
  local a b i
  a=$("$@")
  for ((i = 0; i < 50; i++)); do sleep 0.3; b=$("$@"); [ "$a" = "$b" ] && return 0; a=$b; done
  return 1
}
grows() {   # grows COMMAND...: COMMAND prints a larger number 0.2 s later
  local a; a=$("$@"); sleep 0.2; [ "$("$@")" -gt "$a" ]
}
changes() {   # changes COMMAND...: COMMAND prints something else 0.2 s later
  local a; a=$("$@"); sleep 0.2; [ "$("$@")" != "$a" ]
}
ended_with_0() { wait_for "$work/$1.rc" 10 && [ "$(cat "$work/$1.rc")" = 0 ]; }

# --- the picture; Esc; the terminal handed back ------------------------------
echo 'COLORTERM=truecolor; export COLORTERM' >"$work/show.env"
start show "$demo" --display=terminal demo.flc 0
check "pane is 200 x 60" [ "$(flag pane_width)x$(flag pane_height)" = 200x60 ]
check "picture shown in half blocks" wait_picture
truecolour() { local shown; shown=$(pane); [[ $shown == *"38;2;"* && $shown == *"48;2;"* ]]; }
check "COLORTERM=truecolor: picture in truecolour (38;2 and 48;2)" truecolour
check "while playing: alternate screen, cursor hidden" \
  [ "$(flag alternate_on) $(flag cursor_flag)" = "1 0" ]
key Escape
check "Esc ends the run with status 0" ended_with_0 show
for setting in icanon echo isig iexten icrnl ixon; do
  check "terminal given back: $setting" has_setting "$work/show.after" "$setting"
done
check "terminal mode as before the run" cmp -s "$work/show.before" "$work/show.after"
check "cursor shown again" [ "$(flag cursor_flag)" = 1 ]
check "main screen again" [ "$(flag alternate_on)" = 0 ]

# --- no output while nothing changes ----------------------------------------
start paused "$demo" --display=terminal --overlay demo.flc 0
wait_picture
t pipe-pane -o -t "$session" "cat >>'$work/paused.log'"
check "playing: output flows" eventually 10 grows bytes "$work/paused.log"
key p; settled bytes "$work/paused.log"
a=$(bytes "$work/paused.log"); sleep 1.5; b=$(bytes "$work/paused.log")
check "paused: no output for 1.5 s" [ "$a" = "$b" ]
note "paused: log $a -> $b bytes"
key Escape   # while paused: the host lets the program run on to read it
check "paused run: Esc ends it with status 0" ended_with_0 paused

# --- 80 x 24, xterm-256color, no COLORTERM: Space, s, Esc while paused -----
mkdir "$work/keys"
cp "$demo/demo.flc" "$demo/CHUNK.NFO" "$work/keys/"
echo 'TERM=xterm-256color; export TERM; unset COLORTERM' >"$work/keys.env"
size=80x24
start keys "$work/keys" --display=terminal --overlay demo.flc 0
check "80 x 24: picture shown" wait_picture
only_256() { local shown; shown=$(pane); [[ $shown == *"38;5;"* && $shown == *"48;5;"* && $shown != *"38;2;"* && $shown != *"48;2;"* ]]; }
check "xterm-256color: only 256-colour sequences (38;5 and 48;5)" only_256
last_row() { t capture-pane -p -t "$session" | tail -n 1; }
overlay_row() { last_row | grep -Eq '^F [0-9]+ R [0-9]+ T [0-9]+ x1$'; }
check "the overlay is text on the last row" eventually 10 overlay_row
key Space; settled pane
a=$(pane); sleep 1.5; b=$(pane)
check "Space: the picture holds" [ "$a" = "$b" ]
check "Space: the overlay says PAUSED" eventually 5 eval 'last_row | grep -q PAUSED'
key s
check "s: flicplay-00001.png written" eventually 10 test -s "$work/keys/flicplay-00001.png"
check "s: the last row says where" eventually 5 eval 'last_row | grep -qx "saved flicplay-00001.png"'
check "s: a PNG" eval '[ "$(head -c 8 "$work/keys/flicplay-00001.png" | od -An -tx1 | tr -d " ")" = 89504e470d0a1a0a ]'
key s
check "s again: flicplay-00002.png, the first kept" eventually 10 test -s "$work/keys/flicplay-00002.png"
key Escape
check "Esc while paused ends the run with status 0" ended_with_0 keys

# --- a DISPLAY that does not answer: auto plays in the terminal ------------
# A display number no X server has: no socket file, no abstract socket.
dead=97
while [ -e "/tmp/.X11-unix/X$dead" ] || grep -q "@/tmp/.X11-unix/X$dead\$" /proc/net/unix 2>/dev/null; do
  dead=$((dead + 1))
done
echo "DISPLAY=:$dead; export DISPLAY; unset WAYLAND_DISPLAY SDL_VIDEODRIVER" >"$work/dead.env"
start dead "$demo" --display=auto demo.flc 0
check "DISPLAY without a server: auto shows the picture in the terminal" wait_picture ||
  note "DISPLAY=:$dead; the pane: $(t capture-pane -p -t "$session" | head -n 3)"
key Escape
check "DISPLAY without a server: Esc ends it with status 0" ended_with_0 dead
size=200x60

# A static picture: frame 1 sets a palette and four bars, frames 2 to 20
# are empty; 1 tick each.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
zeros() { local i; for ((i = 0; i < $1; i++)); do printf '\\x00'; done; }
static_flc() {
  local frames=20 first=$((16 + 778 + 6 + 9 * 200)) i y
  local size=$((128 + first + 16 * (frames - 1)))
  le32 $size; le16 0xAF12; le16 $frames; le16 320; le16 200; le16 8; le16 3; le32 70
  zeros 60; le32 128; le32 $((128 + first)); zeros 40
  le32 $first; le16 0xF1FA; le16 2; zeros 8
  le32 778; le16 4; le16 1; printf '\\x00\\x00'                       # COLOR_256
  zeros 3; printf '\\xff\\x00\\x00\\x00\\xff\\x00\\x00\\x00\\xff\\xff\\xff\\x00'; zeros $((3 * 251))
  le32 $((6 + 9 * 200)); le16 15                                    # BYTE_RUN
  for ((y = 0; y < 200; y++)); do
    if ((y % 2)); then printf '\\x04\\x50\\x03\\x50\\x04\\x50\\x03\\x50\\x04'
    else printf '\\x04\\x50\\x01\\x50\\x02\\x50\\x01\\x50\\x02'; fi
  done
  for ((i = 1; i < frames; i++)); do le32 16; le16 0xF1FA; zeros 10; done
}
mkdir "$work/static"
printf '%b' "$(static_flc)" >"$work/static/static.flc"
cp "$demo/CHUNK.NFO" "$work/static/"
start static "$work/static" --display=terminal --frames="$work/static-frames" static.flc 0
check "static picture shown" wait_picture
t pipe-pane -o -t "$session" "cat >>'$work/static.log'"
settled bytes "$work/static.log"
a=$(bytes "$work/static.log"); n=$(frames "$work/static-frames")
sleep 1.5
b=$(bytes "$work/static.log"); m=$(frames "$work/static-frames")
check "static picture: frames go on" [ "$m" -gt "$n" ]
check "static picture: no output for 1.5 s" [ "$a" = "$b" ]
note "static: $((m - n)) frame ends, log $a -> $b bytes"
key o   # the overlay changes the picture: the log is live
overlay_drawn() { [ "$(bytes "$work/static.log")" -gt "$b" ]; }
check "static picture: the overlay is drawn" eventually 10 overlay_drawn
key Escape
check "static run: Esc ends it with status 0" ended_with_0 static

# --- pause, step, resume ----------------------------------------------------
dir="$work/controls-frames"
start controls "$demo" --display=terminal --overlay --frames="$dir" demo.flc 0
wait_picture
check "playing: the picture moves" eventually 10 changes top_rows
key p; settled pane; settled frames "$dir"
a=$(pane); n=$(frames "$dir"); sleep 1.5; b=$(pane); m=$(frames "$dir")
check "paused: picture and tick count hold" [ "$a" = "$b" ]
check "paused: no frame ends" [ "$n" = "$m" ]
key n
stepped() { [ "$(frames "$dir")" -gt "$m" ]; }
eventually 10 stepped; settled pane
c=$(pane); n=$(frames "$dir"); sleep 1; d=$(pane)
check "step: picture moves on" [ "$a" != "$c" ]
check "step: exactly one frame end" [ "$n" = $((m + 1)) ]
check "step: held again" [ "$c" = "$d" ]
check "step: no frame end after it" [ "$(frames "$dir")" = "$n" ]
note "frame ends: $m paused, $n after the step"
key p
check "resumed: plays on" eventually 10 changes top_rows
check "resumed: frame ends go on" eventually 10 grows frames "$dir"
key Escape
check "controls run: Esc ends it with status 0" ended_with_0 controls

# --- seeks by replay -------------------------------------------------------
# Held at a frame end (a step from a pause), Right then Left comes back to
# the same picture (a replay from power-on), and Home shows the first frame
# end, where Right then Left comes back again. No output: seeks are off
# while one is written.
# The half blocks and blanks are compared: the colour a blank cell keeps for
# its unseen upper half depends on what the canvas drew there before.
blocks() { t capture-pane -p -t "$session"; }
start seeks "$demo" --display=terminal demo.flc 0
wait_picture
sleep 1
key p; settled pane; key n; settled pane; a=$(blocks)
key Right; eventually 10 changes pane; settled pane; b=$(blocks)
key Left; settled pane; c=$(blocks)
check "seek: Right moves one frame end on" [ "$a" != "$b" ]
check "seek: Left from a pause shows the frame end before" [ "$a" = "$c" ]
key Home; settled pane; d=$(blocks)
key Right; settled pane; key Left; settled pane; e=$(blocks)
check "seek: Home shows the first frame end, and back to it" [ "$d" = "$e" ]
check "seek: Home left the paused frame end" [ "$a" != "$d" ]
key p; sleep 0.3; key Escape
check "seek run: Esc ends it with status 0" ended_with_0 seeks

# --- a batch: > moves on, < goes back, q ends it -----------------------------
# Three copies of the demo played by --each; the trace names the files in the
# order they were opened.
batch="$work/batch"
mkdir -p "$batch"
cp "$demo/CHUNK.NFO" "$batch/"
for f in a b c; do cp "$demo/demo.flc" "$batch/$f.flc"; done
dir="$work/batch-frames"
start batch "$batch" --display=terminal --frames="$dir" --trace="$work/batch.trace" --each=0 a.flc b.flc c.flc
wait_picture
more_frames() { [ "$(frames "$dir")" -gt $(($1 + 30)) ]; }   # 1.6 s on: long past the key
n=$(frames "$dir"); key '>'; eventually 20 more_frames "$n"
n=$(frames "$dir"); key '<'; eventually 20 more_frames "$n"
key q
check "batch: q ends it with status 0" ended_with_0 batch
opened=$(grep -o 'open "[abc].flc"' "$work/batch.trace" 2>/dev/null | tr '\n' ' ')
check "batch: > went on, < went back, q ended it (a b a)" [ "$opened" = 'open "a.flc" open "b.flc" open "a.flc" ' ]
note "batch: opened $opened"

# --- speed x2 ---------------------------------------------------------------
# Three passes of the demo (220 frames of 1 tick); '+' early in pass 2.
# Each pass's wall time: 219 frame intervals, first to last frame end.
dir="$work/speed-frames"
start speed "$demo" --display=terminal --frames="$dir" demo.flc 3
wait_for "$dir/00225.png" 30
key +
wait_for "$work/speed.rc" 60
check "three passes end with status 0" [ "$(cat "$work/speed.rc" 2>/dev/null)" = 0 ]
check "three passes: 660 frame ends" [ "$(frames "$dir")" = 660 ]
if [ -e "$dir/00660.png" ]; then
  pass1=$(awk "BEGIN { printf \"%.3f\", $(mtime "$dir/00220.png") - $(mtime "$dir/00001.png") }")
  pass3=$(awk "BEGIN { printf \"%.3f\", $(mtime "$dir/00660.png") - $(mtime "$dir/00441.png") }")
  ratio=$(awk "BEGIN { printf \"%.4f\", $pass3 / $pass1 }")
  note "pass 1 (x1): $pass1 s (the file's pace: 12.03 s), pass 3 (x2): $pass3 s, ratio $ratio"
  check "x2 halves the time of a pass (within 5%)" awk "BEGIN { exit !($ratio >= 0.475 && $ratio <= 0.525) }"
fi

exit "$failed"

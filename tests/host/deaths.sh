#!/usr/bin/env bash
# Every way a run can be ended from outside, one row each, each run in a
# tmux pane with the picture on the terminal (or in a window on Xvfb):
#   sigpipe       --hash=- | head -1: the reader goes, status 3
#   fifo_sigterm  SIGTERM while a --hash=FIFO write is blocked on a reader
#                 that never reads: status 143
#   sigusr1       SIGUSR1 during a run with --trace=FILE: status 138
#   x_killed      the X server killed under a window: status 70
#   ctrl_z        Ctrl+Z, then fg from the shell: the shell's terminal while
#                 stopped, the picture back after, PC time stood still
# Every row: the status the README documents, no temporary .flicplay-* file
# left in the run's folder, the terminal as before (stty -a, main screen,
# cursor shown).
# Usage: tests/host/deaths.sh BUILD_DIR [ROW...]   (default: every row). Prints
# ok/FAIL per check; exit status 0 when every check passed, 1 when one
# failed, 2 without a build, 77 when tmux (or Xvfb, for x_killed) is missing.
set -uo pipefail
shopt -s nullglob

command -v tmux >/dev/null || { echo "skip: tmux is not installed"; exit 77; }
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "no build folder ${1:-build}"; exit 2; }
shift
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(sigpipe fifo_sigterm sigusr1 x_killed ctrl_z)
flicplay="$build/flicplay"
demo="$build/demo"
[ -x "$flicplay" ] && [ -f "$demo/demo.flc" ] && [ -f "$demo/CHUNK.NFO" ] ||
  { echo "build flicplay and the demo in $build first"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/flicplay-deaths.XXXXXX")
socket="flicplay-deaths-$$"   # a tmux server of our own, no user config
session="deaths-$$"
xvfb_pid=""
t() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failed=0
skipped=0
check() {   # check NAME COMMAND...: ok when COMMAND succeeds
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed=1; return 1; fi
}
note() { echo "     $*"; }
eventually() {   # eventually SECONDS COMMAND...: until COMMAND succeeds, polling
  local i
  for ((i = 0; i < $1 * 20; i++)); do "${@:2}" && return 0; sleep 0.05; done
  return 1
}
flag() { t display -p -t "$session" "#{$1}"; }
pane() { t capture-pane -p -e -t "$session"; }
key() { t send-keys -t "$session" "$@"; }
picture_shown() { pane | grep -q '▀'; }
alternate() { [ "$(flag alternate_on)" = "$1" ]; }
temporaries() { local f=("$1"/.flicplay-*); echo ${#f[@]}; }
has_temporary() { [ "$(temporaries "$1")" -gt 0 ]; }
rc_is() { [ -e "$2.rc" ] && [ "$(cat "$2.rc")" = "$1" ]; }
said() { grep -qF -- "$2" "$1.err"; }
# A process blocked in the kernel: asleep, its CPU time still, ten looks
# over half a second.
blocked() {
  local pid=$1 i before now
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 1
  for ((i = 0; i < 10; i++)); do
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = S ] || return 1
    sleep 0.05
  done
  now=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 1
  [ "$before" = "$now" ]
}

# The row's folder: the demo and its marker, where the outputs are written.
folder() { mkdir -p "$work/$1" && cp "$demo/demo.flc" "$demo/CHUNK.NFO" "$work/$1/" && echo "$work/$1"; }

# run NAME COMMAND: COMMAND (bash) in NAME's folder as the pane's only
# program. Its terminal mode before and after go to NAME.before and
# NAME.after, its status to NAME.rc (written last); the pane stays open.
cat >"$work/run" <<'EOF'
#!/bin/sh
base=$1; cd "$2" || exit 1
stty -a >"$base.before"
bash -c "$3"
status=$?
stty -a >"$base.after"
echo $status >"$base.rc"
exec sleep 600
EOF
chmod +x "$work/run"
start() {   # start NAME COMMAND
  t kill-session -t "$session" 2>/dev/null
  local cmd
  printf -v cmd '%q ' "$work/run" "$work/$1" "$work/$1" "$2"
  t new-session -d -s "$session" -x 160 -y 50 "$cmd"
}
pid_of() { eventually 10 test -s "$work/$1.pid" && cat "$work/$1.pid"; }

# What every row ends with: its status, nothing left behind, the terminal.
ended() {   # ended NAME STATUS
  local name=$1 dir="$work/$1"
  check "$name: status $2" eventually 20 rc_is "$2" "$dir"
  [ -e "$dir.rc" ] || note "$name: still running; stderr: $(cat "$dir.err" 2>/dev/null)"
  check "$name: no temporary file left" [ "$(temporaries "$dir")" = 0 ]
  check "$name: terminal mode as before (stty -a)" cmp -s "$dir.before" "$dir.after"
  check "$name: main screen again" alternate 0
  check "$name: cursor shown again" [ "$(flag cursor_flag)" = 1 ]
}

row_sigpipe() {
  local dir; dir=$(folder sigpipe)
  start sigpipe "'$flicplay' --display=terminal --clock=virtual --hash=- --trace=run.trace demo.flc 0 \
2>'$dir.err' | head -1 >'$dir.head'; exit \${PIPESTATUS[0]}"
  ended sigpipe 3
  check "sigpipe: the reader had its line" grep -qx '#format: frame checksums' "$dir.head"
  check "sigpipe: says why" said "$dir" "an output's reader went away (broken pipe); not written: run.trace"
  check "sigpipe: the trace cut short is not left" [ ! -e "$dir/run.trace" ]
}

row_fifo_sigterm() {
  local dir pid reader; dir=$(folder fifo_sigterm)
  mkfifo "$dir/hash.fifo"
  sleep 600 <"$dir/hash.fifo" &   # opens the FIFO and never reads it
  reader=$!
  start fifo_sigterm "echo \$\$ >'$dir.pid'; exec '$flicplay' --display=terminal --clock=virtual \
--hash=hash.fifo --trace=run.trace demo.flc 0 2>'$dir.err'"
  pid=$(pid_of fifo_sigterm)
  check "fifo_sigterm: blocked writing to the FIFO" eventually 20 blocked "$pid"
  check "fifo_sigterm: the trace's temporary is there meanwhile" has_temporary "$dir"
  kill -TERM "$pid"
  ended fifo_sigterm 143
  check "fifo_sigterm: says why" said "$dir" "ended by SIGTERM; not written: run.trace"
  kill "$reader" 2>/dev/null
}

row_sigusr1() {
  local dir pid; dir=$(folder sigusr1)
  start sigusr1 "echo \$\$ >'$dir.pid'; exec '$flicplay' --display=terminal --trace=run.trace demo.flc 0 \
2>'$dir.err'"
  pid=$(pid_of sigusr1)
  check "sigusr1: playing, the trace's temporary there" eventually 20 has_temporary "$dir"
  eventually 10 picture_shown
  kill -USR1 "$pid"
  ended sigusr1 138
  check "sigusr1: says why" said "$dir" "ended by SIGUSR1; not written: run.trace"
  check "sigusr1: no trace left" [ ! -e "$dir/run.trace" ]
}

row_x_killed() {
  command -v Xvfb >/dev/null || { echo "skip x_killed: Xvfb is not installed"; skipped=1; return; }
  local dir pid number; dir=$(folder x_killed)
  Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.display" 2>/dev/null &
  xvfb_pid=$!
  eventually 10 test -s "$work/xvfb.display" || { echo "skip x_killed: Xvfb did not start"; skipped=1; return; }
  number=$(head -1 "$work/xvfb.display")
  start x_killed "echo \$\$ >'$dir.pid'; DISPLAY=:$number exec '$flicplay' --display=window --trace=run.trace \
demo.flc 0 2>'$dir.err'"
  pid=$(pid_of x_killed)
  check "x_killed: playing, the trace's temporary there" eventually 20 has_temporary "$dir"
  sleep 1
  kill "$xvfb_pid"
  xvfb_pid=""
  ended x_killed 70
  check "x_killed: says why" said "$dir" "the window is gone: lost the connection to the X server"
}

row_ctrl_z() {
  local dir pid; dir=$(folder ctrl_z)
  t kill-session -t "$session" 2>/dev/null
  # A shell with job control, as the user has one.
  t new-session -d -s "$session" -x 160 -y 50 "cd '$dir' && exec env PS1='$ ' bash --norc --noprofile -i"
  # flicplay itself the job, as a user starts it: the shell's "Stopped"
  # comes once flicplay has stopped, after the terminal was given back.
  key "stty -a >'$dir.before'; '$flicplay' --display=terminal --trace=run.trace demo.flc 0 2>'$dir.err'" Enter
  check "ctrl_z: picture shown" eventually 20 picture_shown
  sleep 1
  key C-z
  check "ctrl_z: suspended: main screen" eventually 10 alternate 0
  check "ctrl_z: suspended: the shell says so" eventually 10 eval "pane | grep -q Stopped" ||
    note "ctrl_z: the pane: $(t capture-pane -p -t "$session" | grep -v '^$' | tail -5)
$(ps -o pid,ppid,pgid,tpgid,stat,wchan:24,comm -t "$(flag pane_tty)")"
  key "stty -a >'$dir.during'" Enter
  check "ctrl_z: suspended: terminal mode as before (stty -a)" eventually 10 cmp -s "$dir.before" "$dir.during"
  sleep 3   # PC time must not count these
  key "fg" Enter
  check "ctrl_z: fg: alternate screen again" eventually 10 alternate 1
  t clear-history -t "$session"
  check "ctrl_z: fg: picture back" eventually 10 picture_shown
  sleep 1
  key Escape
  eventually 20 alternate 0   # the shell's again: what is typed now is not a key of the run
  key "echo \$? >'$dir.rc.new'; stty -a >'$dir.after'; mv '$dir.rc.new' '$dir.rc'" Enter
  ended ctrl_z 0
  # Under the real clock the program reads the tick count many times a
  # tick; three seconds stopped would show as a jump of 54 ticks.
  local jump
  jump=$(awk 'function hex(s,  i, v) { v = 0; for (i = 1; i <= length(s); i++)
                v = v * 16 + index("0123456789ABCDEF", toupper(substr(s, i, 1))) - 1; return v }
              /^int1A 00 ticks/ { split($5, a, "[:=]"); v = hex(a[3] a[4]);
                if (seen && v - last > most) most = v - last; last = v; seen = 1 }
              END { if (seen) print most + 0 }' "$dir/run.trace" 2>/dev/null)
  note "ctrl_z: the largest step of the tick count the program saw: ${jump:-none} ticks"
  check "ctrl_z: PC time stood still while stopped" [ "${jump:-99}" -le 2 ]
}

for row in "${rows[@]}"; do
  declare -F "row_$row" >/dev/null || { echo "no row $row"; exit 2; }
  "row_$row"
done
[ "$failed" = 0 ] && [ "$skipped" = 1 ] && exit 77
exit "$failed"

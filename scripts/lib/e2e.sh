# SPDX-License-Identifier: GPL-2.0-or-later
# What the end-to-end scripts (scripts/e2e-*) share, sourced by each after it
# sets `name`: the build's programs, the failure report, a work directory
# cleaned up on exit, the run under a virtual X server, and a tmux session
# to run qav in and read its screen from.
#
#   name=e2e-example
#   . "$(dirname "$0")/lib/e2e.sh"
#
# sets root, build, qav, mkdemo and defines the functions below. Waits poll
# the screen and give up after a deadline of seconds (10 unless given), long
# enough that a busy machine never fails them; they look every `$e2e_poll`
# seconds (0.05 unless the script sets it).

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${QAV_BUILD_DIR:-$root/build}")"
qav="$build/qav"
mkdemo="$build/qav-mkdemo"

# fail MESSAGE: says what failed on standard error, then the output file
# `$out` and the tmux screen where there are such, and ends the script.
fail() {
  echo "$name: FAILED: $*" >&2
  if [ -n "${out:-}" ] && [ -f "$out" ]; then
    echo "--- output ---" >&2
    cat "$out" >&2
  fi
  if [ -n "${sock:-}" ] && tmux -L "$sock" has-session -t qav 2>/dev/null; then
    echo "--- screen ---" >&2
    tmux -L "$sock" capture-pane -p -t qav >&2 || true
  fi
  exit 1
}

# need_programs FILE...: the build's programs the script runs.
need_programs() {
  local f
  for f; do [ -x "$f" ] || fail "$f is missing (build first)"; done
}
# need_tools TOOL...: commands the script needs on the PATH.
need_tools() {
  local t
  for t; do command -v "$t" >/dev/null || fail "$t is not installed"; done
}

# under_xvfb TOOL... -- "$@": runs the script again under a virtual X
# server (once), after checking the tools it needs there.
under_xvfb() {
  [ "${QAV_E2E_UNDER_XVFB:-}" = 1 ] && return 0
  local tools=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    tools+=("$1")
    shift
  done
  if [ $# -gt 0 ]; then shift; fi
  need_tools xvfb-run "${tools[@]}"
  export QAV_E2E_UNDER_XVFB=1
  # -noreset: an X server resets when its last client leaves and drops a
  # client that is connecting just then (qav opening its window while
  # xdotool looks for it).
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
}

# on_exit COMMAND: run when the script ends, the last registered first (so
# a process is stopped before the directory it works in goes).
e2e_exit_commands=()
on_exit() { e2e_exit_commands+=("$1"); }
e2e_cleanup() {
  local i
  for ((i = ${#e2e_exit_commands[@]} - 1; i >= 0; i--)); do eval "${e2e_exit_commands[i]}" || true; done
}
trap e2e_cleanup EXIT

# make_work: a fresh directory in `$work`, removed at the end.
make_work() {
  work="$(mktemp -d)"
  on_exit 'rm -rf "$work"'
}
# tmux_server [PREFIX]: the name of the script's own tmux server in `$sock`
# (PREFIX, or qav-$name, and the process id), stopped at the end.
tmux_server() {
  sock="${1:-qav-$name}-$$"
  on_exit 'tmux -L "$sock" kill-server 2>/dev/null'
}

# write_tmux_conf [TERM]: the tmux configuration of every session
# (`$work/tmux.conf`); TERM "auto" picks tmux-256color where it is known.
write_tmux_conf() {
  local term=${1:-}
  if [ "$term" = auto ]; then
    term=screen-256color
    infocmp tmux-256color >/dev/null 2>&1 && term=tmux-256color
  fi
  cat >"$work/tmux.conf" <<EOF
set -g status off
set -sg escape-time 10
set -g remain-on-exit on
# The server stays when its last session is killed, so that the next
# new-session never meets one that is shutting down.
set -s exit-empty off
EOF
  [ -z "$term" ] || echo "set -g default-terminal $term" >>"$work/tmux.conf"
}

# The screen of the pane as text, one row of it, and whether it shows TEXT.
screen() { tmux -L "$sock" capture-pane -p -t qav; }
row() { screen | sed -n "$1p"; }
shows() { screen | grep -qF -- "$1"; }

# wait_for TEXT [SECONDS], wait_gone TEXT [SECONDS]: until the screen shows
# TEXT, or no longer shows it.
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until shows "$1"; do
    [ $SECONDS -lt $deadline ] || fail "the screen never showed \"$1\""
    sleep "${e2e_poll:-0.05}"
  done
}
wait_gone() {
  local deadline=$((SECONDS + ${2:-10}))
  while shows "$1"; do
    [ $SECONDS -lt $deadline ] || fail "\"$1\" stayed on the screen"
    sleep "${e2e_poll:-0.05}"
  done
}
# wait_row N REGEX: until row N matches.
wait_row() {
  local deadline=$((SECONDS + 10))
  until row "$1" | grep -qE -- "$2"; do
    [ $SECONDS -lt $deadline ] || fail "row $1 never matched /$2/: '$(row "$1")'"
    sleep "${e2e_poll:-0.05}"
  done
}

keys() { tmux -L "$sock" send-keys -t qav "$@"; }
# press KEY...: one key at a time, as a person types them; keys that arrive
# together count as typed ahead, which the editor throws away.
press() {
  local k
  for k; do
    keys "$k"
    sleep 0.15
  done
}
# Whether the program in the pane is still running.
running() { [ "$(tmux -L "$sock" display -p -t qav '#{pane_dead}')" = 0 ]; }

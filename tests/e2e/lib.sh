# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test harness: the real program in a real terminal (a detached tmux server of the
# test's own, on a socket in the test's temporary directory, one 80x25 window,
# TERM=tmux-256color) in a fresh temporary directory.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"                      # $1: the built program, as ctest passes it
#   e2e_start                          # or e2e_start_shell, to run it from a prompt
#   e2e_wait_for "(press any key to continue)"
#   e2e_keys Space
#   ...
#
# Every wait polls the screen until it holds what is wanted, up to E2E_TIMEOUT seconds (120:
# a deadline long enough for a busy two-core machine, which a fast run never waits for); a
# test never sleeps for a fixed time. A failure prints what was expected and the screen, and ends
# the test with status 1. The tmux server and the directory go when the test ends.

set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-120}

# e2e_init PROGRAM: sets E2E_BIN (the program, absolute) and E2E_DIR (the empty directory the
# program runs in; put its files there).
e2e_init() {
  command -v tmux >/dev/null || { echo "e2e: tmux is not installed" >&2; exit 1; }
  E2E_BIN=$(readlink -f "$1")
  [ -x "$E2E_BIN" ] || { echo "e2e: no program at $1" >&2; exit 1; }
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e.XXXXXX")
  E2E_DIR=$E2E_WORK/cwd
  mkdir "$E2E_DIR"
  E2E_SOCKET=$E2E_WORK/tmux-0
  # For a sanitizer build: faults are written to logs here, not over the screen.
  export ASAN_OPTIONS="log_path=$E2E_WORK/sanitizer:abort_on_error=0"
  export UBSAN_OPTIONS="log_path=$E2E_WORK/sanitizer:print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
  # The program and the terminal under a UTF-8 locale, whatever the test is run under.
  export LC_ALL=C.UTF-8
  trap _e2e_cleanup EXIT
  trap 'exit 1' INT TERM HUP  # so the cleanup runs when the test is stopped too
  cat >"$E2E_WORK/tmux.conf" <<'EOF'
set -g default-terminal tmux-256color
set -g default-shell /bin/sh
set -g status off
set -g history-limit 0
EOF
}

# e2e_start [NAME=VALUE...]: runs the program in the pane, with these environment settings
# added; e2e_wait_exit gives its exit status.
e2e_start() {
  # The pane stays open after the program, untouched, so its last screen can be looked at.
  # The subshell notes its own number and becomes the program: e2e_signal knows it for sure.
  _e2e_script "(echo \$BASHPID >$(printf %q "$E2E_WORK/pid"); exec $(printf '%q ' env "$@" "$E2E_BIN"))
echo \$? >$(printf %q "$E2E_WORK/status")
exec sleep 600"
}

# e2e_start_shell [NAME=VALUE...]: a plain /bin/sh with the prompt "$ " in the pane instead,
# for tests that type the program's name (E2E_BIN) and look at the terminal after it ended.
e2e_start_shell() {
  _e2e_script "$(printf '%q ' exec env -u ENV PS1='$ ' "$@" /bin/sh -i)"
}

# e2e_keys KEY...: presses keys, named as tmux names them (Enter, Space, F1, Home, C-c, 9).
e2e_keys() {
  _e2e_tmux send-keys -t e2e "$@"
}

# e2e_type TEXT: types the text, character by character.
e2e_type() {
  _e2e_tmux send-keys -t e2e -l -- "$1"
}

# e2e_screen: the screen as text, one line per row, trailing blanks dropped.
e2e_screen() {
  _e2e_tmux capture-pane -p -t e2e
}

# e2e_row ROW: the text of one row (from 1), trailing blanks dropped.
e2e_row() {
  e2e_screen | sed -n "${1}p"
}

# e2e_wait_for TEXT [SECONDS]: waits until TEXT stands anywhere on the screen.
e2e_wait_for() {
  _e2e_poll "${2:-$E2E_TIMEOUT}" "the text \"$1\" on the screen" _e2e_screen_has "$1"
}

# e2e_wait_row ROW TEXT [SECONDS]: waits until row ROW reads exactly TEXT (trailing blanks
# dropped).
e2e_wait_row() {
  _e2e_poll "${3:-$E2E_TIMEOUT}" "row $1 to read \"$2\"" _e2e_row_is "$1" "$2"
}

# e2e_wait_file PATTERN [SECONDS]: waits until a file matching the glob PATTERN exists in the
# program's directory.
e2e_wait_file() {
  _e2e_poll "${2:-$E2E_TIMEOUT}" "a file $1" _e2e_file_exists "$1"
}

# e2e_colours ROW COLUMN: the colours of one cell as "FG BG": a 256-colour palette index,
# "default" (also for a cell never written), or #rrggbb.
e2e_colours() {
  local LC_ALL=C.UTF-8
  local row=$1 column=$2 fg=default bg=default r=0 line sgr=$'^\e\\[([0-9:;]*)m'
  while IFS= read -r line; do
    r=$((r + 1))
    local c=0
    while [ -n "$line" ]; do
      if [[ $line =~ $sgr ]]; then
        _e2e_sgr "${BASH_REMATCH[1]}"
        line=${line:${#BASH_REMATCH[0]}}
        continue
      fi
      c=$((c + 1))
      if [ "$r" -eq "$row" ] && [ "$c" -eq "$column" ]; then
        echo "$fg $bg"
        return 0
      fi
      line=${line:1}
    done
    # Past the end of what the row holds: a cell never written.
    if [ "$r" -eq "$row" ]; then
      echo "default default"
      return 0
    fi
  done < <(_e2e_tmux capture-pane -p -e -N -t e2e)
  e2e_fail "no row $row on the screen"
}

# e2e_cursor: where the terminal's cursor is, as "ROW COLUMN" (from 1).
e2e_cursor() {
  local at
  at=$(_e2e_tmux display -p -t e2e '#{cursor_y} #{cursor_x}')
  echo "$((${at% *} + 1)) $((${at#* } + 1))"
}

# e2e_resize COLUMNS ROWS: resizes the terminal window.
e2e_resize() {
  _e2e_tmux resize-window -t e2e -x "$1" -y "$2"
}

# e2e_signal SIGNAL: sends the signal (TERM, HUP, ...) to the running program, by the number
# it noted itself as it started (e2e_start, e2e_run_from_shell), not found among the machine's
# processes.
e2e_signal() {
  local pid
  pid=$(cat "$E2E_WORK/pid" 2>/dev/null) && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null ||
    e2e_fail "the program is not running"
  kill -s "$1" "$pid"
}

# e2e_wait_exit [SECONDS]: waits until the program started by e2e_start has ended; prints its
# exit status.
e2e_wait_exit() {
  _e2e_poll "${1:-$E2E_TIMEOUT}" "the program to end" test -s "$E2E_WORK/status"
  cat "$E2E_WORK/status"
}

# e2e_expect ACTUAL EXPECTED WHAT: fails the test unless ACTUAL is EXPECTED.
e2e_expect() {
  [ "$1" = "$2" ] || e2e_fail "$3: expected \"$2\", got \"$1\""
}

# e2e_expect_colours ROW COLUMN FG BG WHAT: fails the test unless that cell shows in these
# colours (palette indices, as e2e_colours gives them).
e2e_expect_colours() {
  local colours
  colours=$(e2e_colours "$1" "$2") || e2e_fail "$5: no colours for row $1, column $2"
  e2e_expect "$colours" "$3 $4" "$5"
}

# e2e_run_from_shell: a shell in the pane runs the program, then says how it ended: its exit
# status ("status=N") and whether the terminal's line modes are as they were before it
# ("modes=same" or "modes=changed"). The texts e2e_expect_restored waits for are not in the
# command line itself.
e2e_run_from_shell() {
  e2e_start_shell
  e2e_wait_for '$'
  e2e_type "stty -g >modes; sh -c 'echo \$\$ >\"\$1\"; exec \"\$0\"' $(printf '%q ' "$E2E_BIN" "$E2E_WORK/pid"); echo \"status=\$?\"; "
  e2e_type 'echo "modes=$(stty -g | cmp -s - modes && echo same || echo changed)"'
  e2e_keys Enter
}

# e2e_expect_restored STATUS: after e2e_run_from_shell, waits until the program has ended with
# STATUS and the terminal's line modes are back as they were.
e2e_expect_restored() {
  e2e_wait_for "modes="
  e2e_wait_for "status=$1"
  e2e_wait_for "modes=same"
}

# e2e_fail MESSAGE: ends the test as failed, showing the screen.
e2e_fail() {
  {
    echo "FAIL: $1"
    echo "--- screen ---"
    e2e_screen 2>/dev/null || true
    echo "--------------"
  } >&2
  : >"$E2E_WORK/failed"  # fails the test even when called in a $(...)
  exit 1
}

# The DOS colours as the 256-colour palette indices the program shows them in.
Black=16 Blue=19 Green=34 Cyan=37 Red=124 Magenta=127 Brown=130 White=248 Gray=240
LightBlue=63 LightGreen=83 LightCyan=87 LightRed=203 LightMagenta=207 Yellow=227 BrightWhite=231

# repeat TEXT COUNT: the text COUNT times over.
repeat() {
  local out=
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}

# pad COUNT: COUNT blanks.
pad() { printf '%*s' "$1" ''; }

# e2e_wait_cursor ROW COLUMN: waits until the cursor stands there. The program is ready for an
# answer once it does (keys typed before a prompt are discarded, so every answer waits for it).
e2e_wait_cursor() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(e2e_cursor)" = "$1 $2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for the cursor at row $1, column $2"
    sleep 0.05
  done
}

# e2e_answer ROW COLUMN TEXT: waits for the prompt at ROW, COLUMN, types TEXT and Enter.
e2e_answer() {
  e2e_wait_cursor "$1" "$2"
  [ -z "$3" ] || e2e_type "$3"
  e2e_keys Enter
}

# Internals.

_e2e_tmux() {
  tmux -u -S "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" "$@"
}

_e2e_script() {
  printf '%s\n' "$1" >"$E2E_WORK/pane.sh"
  rm -f "$E2E_WORK/status" "$E2E_WORK/pid"
  # A fresh server on a fresh socket: a server being killed may still hold the old one.
  _e2e_tmux kill-server 2>/dev/null || true
  E2E_STARTS=$((${E2E_STARTS:-0} + 1))
  E2E_SOCKET=$E2E_WORK/tmux-$E2E_STARTS
  _e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR" \
    "bash $(printf %q "$E2E_WORK/pane.sh")"
}

_e2e_poll() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out after ${seconds}s waiting for $what"
    sleep 0.05
  done
}

_e2e_screen_has() {
  e2e_screen | grep -qF -- "$1"
}

_e2e_file_exists() {
  compgen -G "$E2E_DIR/$1" >/dev/null
}

_e2e_row_is() {
  [ "$(e2e_row "$1")" = "$2" ]
}

# Follows one SGR sequence's colour changes in fg and bg.
_e2e_sgr() {
  local -a p
  IFS=';:' read -ra p <<<"${1:-0}"
  [ ${#p[@]} -gt 0 ] || p=(0)
  local i=0 n
  while [ $i -lt ${#p[@]} ]; do
    n=${p[i]:-0}
    case $n in
      0) fg=default bg=default ;;
      3[0-7]) fg=$((n - 30)) ;;
      4[0-7]) bg=$((n - 40)) ;;
      9[0-7]) fg=$((n - 90 + 8)) ;;
      10[0-7]) bg=$((n - 100 + 8)) ;;
      39) fg=default ;;
      49) bg=default ;;
      38 | 48)
        local value
        if [ "${p[i + 1]:-}" = 5 ]; then
          value=${p[i + 2]:-0}
          i=$((i + 2))
        else
          value=$(printf '#%02x%02x%02x' "${p[i + 2]:-0}" "${p[i + 3]:-0}" "${p[i + 4]:-0}")
          i=$((i + 4))
        fi
        if [ "$n" = 38 ]; then fg=$value; else bg=$value; fi
        ;;
    esac
    i=$((i + 1))
  done
}

_e2e_cleanup() {
  local failed=0
  [ ! -e "$E2E_WORK/failed" ] || failed=1
  _e2e_tmux kill-server 2>/dev/null || true
  # A sanitizer build writes what it found to a log of its own: any log fails the test.
  local log
  for log in "$E2E_WORK"/sanitizer.*; do
    [ -e "$log" ] || continue
    echo "e2e: the sanitizers found a fault:" >&2
    cat "$log" >&2
    failed=1
  done
  # The pane's shell can still write the program's status while the server goes: try again
  # for a moment rather than fail a test whose checks all passed.
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$E2E_WORK" 2>/dev/null && break
    sleep 0.2
  done
  [ "$failed" -eq 0 ] || exit 1
}

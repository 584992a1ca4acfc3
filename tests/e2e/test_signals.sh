#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM and SIGHUP end the program by that signal, the terminal restored first: the shell's
# line modes as before, the program's screen still there. A start removes the temporary file a
# killed run left behind.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"
# What a save cut short by SIGKILL left: the next start removes it.
sh -c 'exit 0' &
ended=$!
wait "$ended"
stale=".OLD.LBL.vorlix-tmp-$ended-a1B2c3"
printf 'half' >"$E2E_DIR/$stale"

for signal in TERM:143 HUP:129; do
  e2e_run_from_shell
  e2e_wait_for "(press any key to continue)"
  e2e_keys Space
  e2e_wait_for "O p t i o n s"
  [ ! -e "$E2E_DIR/$stale" ] || e2e_fail "a stale temporary file stayed after a start"
  e2e_signal "${signal%:*}"
  e2e_expect_restored "${signal#*:}"
  e2e_wait_for "Enter New Label"
done

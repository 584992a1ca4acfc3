#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+C ends the run at once with status 130, and the shell gets its terminal back exactly as
# it was: same line modes, the program's screen still there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_run_from_shell
e2e_wait_for "(press any key to continue)"
e2e_keys C-c
e2e_expect_restored 130
# The title screen is left on the terminal (no alternate screen), the shell's output under it.
e2e_wait_for "------------------ Ver 5.5 --------------------"

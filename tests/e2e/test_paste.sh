#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A paste far longer than a line: the line takes its 255 characters, the rest is dropped
# without a tone for each, and Ctrl+C after it ends the run at once.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_run_from_shell
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "(Select by Number)"
e2e_type "$(repeat 'pasted text ' 200)"
e2e_keys C-c
e2e_expect_restored 130

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal smaller than 80x24 shows a notice in place of the screen, with how to get 24 rows, and
# takes no keys until it is large enough again; then the screen comes back as it was. At 80x24
# the screen shows with a blank row left out.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_start
e2e_wait_for "(press any key to continue)"

e2e_resize 60 20
e2e_wait_for "(This window is 60 columns by 20 rows.)"
e2e_wait_for "Please enlarge this window."
e2e_wait_for "resize -s 24 80"
# Not taken: it would end the title screen behind the notice.
e2e_keys Space
e2e_resize 79 25
e2e_wait_for "(This window is 79 columns by 25 rows.)"
e2e_resize 80 23
e2e_wait_for "(This window is 80 columns by 23 rows.)"
e2e_resize 80 24
e2e_wait_for "(press any key to continue)"
e2e_expect "$(e2e_row 16)" "                ------------------ Ver 5.5 --------------------" "title screen at 24 rows"
e2e_expect "$(e2e_cursor)" "24 1" "cursor at 24 rows"

e2e_resize 80 25
e2e_wait_for "(press any key to continue)"
e2e_expect "$(e2e_row 16)" "                ------------------ Ver 5.5 --------------------" "title screen back"
e2e_expect_colours 1 1 "231" "19" "title screen's colours back"
e2e_expect "$(e2e_cursor)" "24 1" "cursor back"

# Larger is fine: the screen stands in the top left corner.
e2e_resize 100 30
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_expect "$(e2e_row 3)" "                                O p t i o n s" "menu on a larger terminal"

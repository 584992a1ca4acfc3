#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The spine on the real terminal: title screen, options menu, a refused answer, quit. The end
# screen stays on the terminal after the program, with the cursor where the program left it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_start

e2e_wait_for "(press any key to continue)"
e2e_expect "$(e2e_row 4)" "$(pad 16)$(repeat ▄ 47)" "banner's top row"
e2e_expect "$(e2e_row 5)" "$(pad 16)██   ██  █████  ██████  ██      ███████ ██  ██" "banner's first letter row"
e2e_expect "$(e2e_row 16)" "$(pad 16)------------------ Ver 5.5 --------------------" "version row"
e2e_expect "$(e2e_row 23)" "$(pad 26)(press any key to continue)" "key prompt"
e2e_expect_colours 1 1 "$BrightWhite" "$Blue" "cleared title screen"
e2e_expect_colours 5 17 "$BrightWhite" "$Blue" "banner"
e2e_expect_colours 25 80 "$BrightWhite" "$Blue" "bottom-right cell"
e2e_expect_colours 23 27 "$Yellow" "$Blue" "key prompt"
e2e_expect "$(e2e_cursor)" "24 1" "cursor after the title screen"

# A key without a character ends the title screen too.
e2e_keys F1
e2e_wait_for "O p t i o n s"
selectLine="$(pad 17)(Select by Number) $(repeat ─ 22)►"
e2e_expect "$(e2e_row 3)" "$(pad 17)$(pad 15)O p t i o n s" "menu title"
e2e_expect "$(e2e_row 9)" "$(pad 17)Enter New Label $(repeat ─ 25)► 1" "first menu item"
e2e_expect "$(e2e_row 17)" "$(pad 17)Quit $(repeat ─ 36)► 5" "last menu item"
e2e_expect "$(e2e_row 23)" "$selectLine" "select line"
e2e_expect_colours 3 18 "$BrightWhite" "$Blue" "menu title"
e2e_expect_colours 9 18 "$White" "$Black" "menu item"
e2e_expect_colours 9 40 "$Brown" "$Black" "leader"
e2e_expect_colours 9 59 "$Brown" "$Black" "leader's arrow"
e2e_expect_colours 19 18 "$LightGreen" "$Black" "menu's foot"
e2e_expect "$(e2e_cursor)" "23 61" "cursor at the answer"

# A refused answer: the select line comes back, its answer wiped.
e2e_type 9
e2e_wait_row 23 "$selectLine 9"
e2e_keys Enter
e2e_wait_row 23 "$selectLine"
e2e_expect "$(e2e_cursor)" "23 61" "cursor at the answer again"

e2e_type 5
e2e_keys Enter
e2e_expect "$(e2e_wait_exit)" 0 "exit status"

# The end screen outlives the program: no alternate screen was used.
e2e_expect "$(e2e_row 9)" "" "blank band row"
e2e_expect "$(e2e_row 10)" "   Program end. Printer has been reset to it's standard (default) attributes." \
  "end message"
e2e_expect "$(e2e_row 16)" "$(pad 17)You can press  F3  to re-start this program." "restart hint"
e2e_expect_colours 9 1 "$BrightWhite" "$Red" "band above"
e2e_expect_colours 10 4 "$BrightWhite" "$Red" "end message"
e2e_expect_colours 11 80 "$BrightWhite" "$Red" "band below"
e2e_expect_colours 16 33 "$Gray" "$White" "key name"
e2e_expect_colours 25 1 "$White" "$Black" "bottom row"
e2e_expect "$(e2e_cursor)" "19 1" "cursor where the program left it"

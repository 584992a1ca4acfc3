#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A short label typed on the real terminal: menu choice 1, both artists, a few song lines with
# the rest left blank, then the label view with the review question under it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 1

e2e_wait_for "Side-1 Artist's Name:"
dots=$(repeat · 30)
e2e_expect "$(e2e_row 3)" "$(pad 12)Side-1 Artist's Name:   $dots" "side-1 prompt"
e2e_expect_colours 14 1 "$Gray" "$Green" "explanation panel"
e2e_answer 3 37 "The Reds"
e2e_answer 5 37 " "
e2e_wait_row 5 "$(pad 12)Side-2 Artist's Name:     blank"
e2e_answer 8 57 y

e2e_wait_for "(Press only"
e2e_expect "$(e2e_row 3)" "  1-    $dots    $dots" "first song line"
e2e_expect_colours 3 2 "$BrightWhite" "$Black" "line number"
e2e_expect_colours 3 9 "$LightGreen" "$Black" "dot guide"
side1=("" "Morning" "Noon" "Evening")
side2=("" "North" "" "South")
for line in $(seq 1 16); do e2e_answer $((line + 2)) 9 "${side1[line]:-}"; done
for line in $(seq 1 16); do e2e_answer $((line + 2)) 43 "${side2[line]:-}"; done

# The label view, and the review question waiting under it.
e2e_wait_cursor 23 57
e2e_expect "$(e2e_row 1)" "$(pad 8)The Reds$(pad 26)    (no header specified)" "headings"
e2e_expect "$(e2e_row 2)" "$(pad 8)$(repeat - 30)$(pad 4)$(repeat - 30)" "underlines"
e2e_expect "$(e2e_row 3)" "$(pad 8)Morning$(pad 27)North" "line 1"
e2e_expect "$(e2e_row 4)" "$(pad 8)Noon" "line 2"
e2e_expect "$(e2e_row 5)" "$(pad 8)Evening$(pad 27)South" "line 3"
for row in $(seq 6 18); do e2e_expect "$(e2e_row "$row")" "" "blank line on row $row"; done
e2e_expect "$(e2e_row 19)" "$(repeat ─ 40)┴$(repeat ─ 38)" "rule"
e2e_expect "$(e2e_row 20)" "" "no tape title yet"
e2e_expect "$(e2e_row 22)" "$(repeat ─ 79)" "prompt rule"
e2e_expect "$(e2e_row 23)" "$(pad 21)Are above entries correct?  (y/n)" "review question"
e2e_expect_colours 3 9 "$White" "$Black" "song title"
e2e_expect_colours 23 22 "$Yellow" "$Black" "review question"

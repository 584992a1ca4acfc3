#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A label typed on the real terminal and saved as mixtape2024; the program ends and starts
# again, and the label recalled as mixtape2 comes back in the label view.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

side1=("" "Morning" "Noon, \"high\"" "Evening")
side2=("" "North" "" "South")

e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 1
e2e_answer 3 37 "The Reds"
e2e_answer 5 37 "The Blues"
e2e_answer 8 57 y
for line in $(seq 1 16); do e2e_answer $((line + 2)) 9 "${side1[line]:-}"; done
for line in $(seq 1 16); do e2e_answer $((line + 2)) 43 "${side2[line]:-}"; done
e2e_answer 23 57 y # the review: accepted

# The tape title, then the save question under it.
e2e_answer 20 13 "Summer Mix"
e2e_answer 21 13 ""
e2e_wait_cursor 23 60
e2e_expect "$(e2e_row 22)" "$(repeat ─ 79)" "prompt rule"
e2e_expect "$(e2e_row 23)" "$(pad 19)Save this label for future use?  (y/n)" "save question"
e2e_expect_colours 23 20 "$Yellow" "$Black" "save question"
e2e_expect "$(e2e_row 20)" "$(pad 35)Summer Mix" "tape title"
e2e_answer 23 60 y
e2e_wait_cursor 23 58
e2e_expect "$(e2e_row 23)" "$(pad 12)Name for THIS label (8 characters maximum): [........]" "name step"
e2e_answer 23 58 mixtape2024

# Saved; printing is offered next.
e2e_wait_cursor 23 55
e2e_expect "$(e2e_row 23)" "$(pad 24)Print this label now?  (y/n)" "print question"
[ -f "$E2E_DIR/MIXTAPE2.LBL" ] || e2e_fail "no MIXTAPE2.LBL in $(ls "$E2E_DIR")"
expected=$'The Reds\r\nThe Blues\r\nMorning\r\nNoon, "high"\r\nEvening\r\n'
for _ in $(seq 4 16); do expected+=$' \r\n'; done
expected+=$'\r\nNorth\r\n \r\nSouth\r\n'
for _ in $(seq 4 16); do expected+=$' \r\n'; done
expected+=$'\r\nSummer Mix\r\n \r\n'
[ "$(od -An -c "$E2E_DIR/MIXTAPE2.LBL")" = "$(printf '%s' "$expected" | od -An -c)" ] ||
  e2e_fail "MIXTAPE2.LBL holds: $(od -c "$E2E_DIR/MIXTAPE2.LBL")"
e2e_answer 23 55 n
e2e_answer 23 49 n # more to do: no
e2e_expect "$(e2e_wait_exit)" 0 "exit status of the first run"

# A second run recalls it.
e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 2
e2e_wait_cursor 8 13
e2e_expect "$(e2e_row 1)" "" "directory line blanked"
e2e_expect "$(e2e_row 2)" "MIXTAPE2.LBL" "the listing"
e2e_expect "$(e2e_row 3)" "$(repeat _ 79)" "rule over the free space"
e2e_expect "$(e2e_row 5)" "Select previously-stored cassette label by entering any of the above file names" \
  "explanation"
e2e_expect "$(e2e_row 8)" "File Name:          .LBL" "file name prompt"
e2e_expect "$(e2e_row 9)" "$(pad 12)--------" "hyphens"
e2e_expect_colours 3 1 "$Yellow" "$Black" "rule"
e2e_expect_colours 8 1 "$BrightWhite" "$Black" "File Name:"
e2e_answer 8 13 mixtape2

# The label view with the review question.
e2e_wait_cursor 23 57
e2e_expect "$(e2e_row 1)" "$(pad 8)The Reds$(pad 22)$(pad 4)The Blues" "headings"
e2e_expect "$(e2e_row 3)" "$(pad 8)Morning$(pad 27)North" "line 1"
e2e_expect "$(e2e_row 4)" "$(pad 8)Noon, \"high\"" "line 2"
e2e_expect "$(e2e_row 5)" "$(pad 8)Evening$(pad 27)South" "line 3"
e2e_expect "$(e2e_row 19)" "$(repeat ─ 40)┴$(repeat ─ 38)" "rule"
e2e_expect "$(e2e_row 20)" "$(pad 35)Summer Mix" "tape title"
e2e_expect "$(e2e_row 23)" "$(pad 21)Are above entries correct?  (y/n)" "review question"
e2e_expect_colours 3 9 "$White" "$Black" "song title"

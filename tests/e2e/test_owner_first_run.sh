#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first run in an empty directory: the red dialog asks for the owner's name, the name
# typed is saved as vorlix.usr byte for byte, and the menu follows; choice 3 then shows it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space

e2e_wait_row 22 "$(pad 7)Your Name:"
e2e_expect "$(e2e_row 3)" " ╔$(repeat ═ 75)╗" "frame's top"
e2e_expect "$(e2e_row 9)" " ╠$(repeat ═ 75)╣" "frame's divider"
e2e_expect "$(e2e_row 19)" " ╚$(repeat ═ 75)╝" "frame's foot"
e2e_expect "$(e2e_row 15)" \
  " ║  labels, then press the  Return  key.     If you wish to have NO owner's  ║" \
  "explanation with a key name"
e2e_expect_colours 3 2 "$Yellow" "$Red" "frame"
e2e_expect_colours 5 5 "$BrightWhite" "$Red" "explanation"
e2e_expect_colours 15 28 "$Black" "$White" "key name"
e2e_expect_colours 12 80 "$Yellow" "$Blue" "column 80, cleared in the start-up colours"
e2e_expect_colours 22 8 "$White" "$Blue" "name prompt"
e2e_expect_colours 22 80 "$BrightWhite" "$Blue" "the bar's end"
e2e_expect "$(e2e_cursor)" "22 20" "cursor at the name"

# Blanks and a comma are kept as typed.
e2e_type " Smith, John "
e2e_wait_row 22 "$(pad 7)Your Name:   Smith, John"
e2e_keys Enter
e2e_wait_for "O p t i o n s"
cmp <(printf '" Smith, John "\r\n') "$E2E_DIR/vorlix.usr" ||
  e2e_fail "vorlix.usr: expected the name in quotes and 13 10, got $(od -An -c "$E2E_DIR/vorlix.usr")"
e2e_expect "$(ls -A "$E2E_DIR")" "vorlix.usr" "files in the directory"

e2e_type 3
e2e_keys Enter
e2e_wait_row 12 "Current user's name:   Smith, John"
e2e_expect "$(e2e_row 13)" "$(pad 22)$(repeat ─ 13)" "underline"
e2e_expect_colours 12 24 "$Yellow" "$Black" "name"
e2e_expect "$(e2e_row 15)" "Is this OK?  (y/n)" "question"
e2e_type y
e2e_keys Enter
e2e_wait_for "O p t i o n s"
e2e_type 5
e2e_keys Enter
e2e_expect "$(e2e_wait_exit)" 0 "exit status"
cmp <(printf '" Smith, John "\r\n') "$E2E_DIR/vorlix.usr" || e2e_fail "vorlix.usr changed"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Typing at the menu's select line: UTF-8 arrives as code page 437 and shows as typed, a
# character code page 437 lacks is not taken, Backspace erases, and keys without a character
# leave no trace, also where the terminal entry lacks them (vt100 has no Home, no F5-F12);
# Alt chords and sequences split across reads are keys, not Esc.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

selectLine="                 (Select by Number) $(printf '─%.0s' {1..22})►"
for term in tmux-256color vt100; do
  e2e_start TERM=$term
  e2e_wait_for "(press any key to continue)"
  e2e_keys Space
  e2e_wait_row 23 "$selectLine"
  e2e_type 'é€ä'
  e2e_keys BSpace F5 F12 Home End Up IC DC PPage C-Up S-F3 M-Left
  e2e_type '½'
  e2e_wait_row 23 "$selectLine é½"
  e2e_keys C-h
  e2e_wait_row 23 "$selectLine é"
  # Alt and a letter is a key without a character, not Esc: the line stays. The glyphs code
  # page 437 has for control codes are not typed (a heart would be Ctrl+C, a note Enter).
  e2e_type '░'
  e2e_keys M-a M-Z M-1
  e2e_type '♥♪½'
  e2e_wait_row 23 "$selectLine é░½"
  e2e_keys Escape
  e2e_wait_row 23 "$selectLine"
  e2e_type '2.5'
  e2e_keys Enter
  e2e_expect "$(e2e_wait_exit)" 0 "exit status with $term"
  e2e_wait_for "Program end."
done

# A key whose sequence comes in pieces, as over a slow link, is still that key (also one the
# terminal entry does not know: Ctrl+F1 for vt100); an Esc with nothing after it is Esc once
# ESCDELAY has passed.
e2e_start TERM=vt100 ESCDELAY=3000
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_row 23 "$selectLine"
e2e_type 'é'
e2e_keys Escape
e2e_type '[D'
e2e_keys Escape
e2e_type '[1;5'
e2e_type 'P'
e2e_type '½'
e2e_wait_row 23 "$selectLine é½"
e2e_keys Escape
e2e_wait_row 23 "$selectLine"
e2e_type '2.5'
e2e_keys Enter
e2e_expect "$(e2e_wait_exit)" 0 "exit status after a split sequence"

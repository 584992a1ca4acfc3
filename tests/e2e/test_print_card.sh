#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A label typed on the real terminal and printed centred to a file: the bytes compared with the
# card as it must come out, then "More to do?" N, the cutting template, the closing screen.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

side1=("" "Morning" "Noon" "Evening")
side2=("" "North" "" "South")

e2e_start VORLIX_PRINTER="file:$E2E_DIR/card.prn"
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 1
e2e_answer 3 37 "The Reds"
e2e_answer 5 37 "The Blues"
e2e_answer 8 57 y
for line in $(seq 1 16); do e2e_answer $((line + 2)) 9 "${side1[line]:-}"; done
for line in $(seq 1 16); do e2e_answer $((line + 2)) 43 "${side2[line]:-}"; done
e2e_answer 23 57 y
e2e_answer 20 13 "Summer Mix"
e2e_answer 21 13 ""
e2e_answer 23 60 n # not saved

e2e_answer 23 55 y
e2e_answer 23 58 y # centred
e2e_wait_for "then press  Return"
e2e_expect "$(e2e_row 3)" "$(pad 19)The Reds$(pad 26)The Blues" "preview artists"
e2e_expect "$(e2e_row 5)" "$(pad 20)Morning$(pad 28)North" "preview line 1"
e2e_expect_colours 10 1 "$Black" "$Cyan" "preview panel"
e2e_keys Space
e2e_wait_cursor 23 55
e2e_expect "$(e2e_row 23)" "$(pad 22)Print THIS label again?  (y/n)" "reprint question"
e2e_expect_colours 23 29 "$Yellow" "$Black" "THIS"

# The card as it must come out: each text at its column, CR LF line ends.
at() { # at COLUMN TEXT [COLUMN TEXT]...
  local line=""
  while [ $# -gt 0 ]; do
    while [ ${#line} -lt $(($1 - 1)) ]; do line+=" "; done
    line+=$2
    shift 2
  done
  printf '%s\r\n' "$line"
}
{
  printf '\r\n'
  at 2 "+-" 70 "-+"
  at 2 "|" 71 "|"
  at 16 "The Reds" 50 "The Blues"
  at 5 "$(repeat - 30)" 39 "$(repeat - 30)"
  at 17 "Morning" 52 "North"
  at 18 "Noon" 54 " "
  at 17 "Evening" 52 "South"
  for _ in $(seq 4 16); do at 20 " " 54 " "; done
  at 1 "-" 71 "-"
  printf '\r\n'
  at 32 "Summer Mix"
  printf '\r\n'
  at 1 "-" 71 "-"
  printf '\r\n'
  at 32 "Tape Club"
  printf '\r\n'
  at 2 "|" 71 "|"
  at 2 "+-" 70 "-+"
  for _ in $(seq 1 8); do printf '\r\n'; done
} >"$E2E_WORK/expected.prn"
cmp "$E2E_WORK/expected.prn" "$E2E_DIR/card.prn" ||
  e2e_fail "the card differs: $(cmp -l "$E2E_WORK/expected.prn" "$E2E_DIR/card.prn" | head -5)"

e2e_answer 23 55 n
e2e_answer 23 49 n # more to do: no
e2e_wait_for "Label Cutting Template"
e2e_expect "$(e2e_row 5)" "    +-----------------------------+  <── cut$(pad 5) Label Cutting Template" \
  "template top"
e2e_expect_colours 12 2 "$Black" "$Cyan" "template"
printf '\033@\r\n' >>"$E2E_WORK/expected.prn"
cmp "$E2E_WORK/expected.prn" "$E2E_DIR/card.prn" || e2e_fail "no reset after the card"
e2e_keys Space
e2e_expect "$(e2e_wait_exit)" 0 "exit status"
e2e_expect "$(e2e_cursor)" "22 1" "cursor on the closing screen"

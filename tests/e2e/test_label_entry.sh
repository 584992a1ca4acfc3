#!/usr/bin/env bash
# A short label typed on the real terminal: menu choice 1, both artists, a few song lines with
# the rest left blank, then the label view with the review question under it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

# The DOS colours as the 256-colour palette indices they are shown in.
Black=16 Green=34 Gray=240 White=248 LightGreen=83 Yellow=227 BrightWhite=231

repeat() { # repeat TEXT COUNT
  local out=
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}
pad() { printf '%*s' "$1" ''; }

# wait_cursor ROW COLUMN: the program waits for an answer there once the cursor stands there
# (keys typed before a prompt are discarded, so every answer waits for its prompt).
wait_cursor() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(e2e_cursor)" = "$1 $2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for the cursor at row $1, column $2"
    sleep 0.05
  done
}
# answer ROW COLUMN TEXT: waits for the prompt at ROW, COLUMN, types TEXT and Enter.
answer() {
  wait_cursor "$1" "$2"
  [ -z "$3" ] || e2e_type "$3"
  e2e_keys Enter
}

e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
answer 23 61 1

e2e_wait_for "Side-1 Artist's Name:"
dots=$(repeat · 30)
e2e_expect "$(e2e_row 3)" "$(pad 12)Side-1 Artist's Name:   $dots" "side-1 prompt"
c=$(e2e_colours 14 1) && e2e_expect "$c" "$Gray $Green" "explanation panel"
answer 3 37 "The Reds"
answer 5 37 " "
e2e_wait_row 5 "$(pad 12)Side-2 Artist's Name:     blank"
answer 8 57 y

e2e_wait_for "(Press only"
e2e_expect "$(e2e_row 3)" "  1-    $dots    $dots" "first song line"
c=$(e2e_colours 3 2) && e2e_expect "$c" "$BrightWhite $Black" "line number"
c=$(e2e_colours 3 9) && e2e_expect "$c" "$LightGreen $Black" "dot guide"
side1=("" "Morning" "Noon" "Evening")
side2=("" "North" "" "South")
for line in $(seq 1 16); do answer $((line + 2)) 9 "${side1[line]:-}"; done
for line in $(seq 1 16); do answer $((line + 2)) 43 "${side2[line]:-}"; done

# The label view, and the review question waiting under it.
wait_cursor 23 57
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
c=$(e2e_colours 3 9) && e2e_expect "$c" "$White $Black" "song title"
c=$(e2e_colours 23 22) && e2e_expect "$c" "$Yellow $Black" "review question"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A printer that is not ready at first: the NOT READY screen; once it is, a key sends the
# setup string whole, once, and the menu comes back.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_start VORLIX_PRINTER="file:$E2E_WORK/spool/out.prn"
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 4
e2e_wait_for "Press any key when ready ..."
e2e_keys Enter
e2e_wait_for "NOT READY"
e2e_expect "$(e2e_row 12)" "$(pad 8)Printer is NOT READY -- place printer on-line and press any key." \
  "not ready"
e2e_expect "$(e2e_row 16)" "$(pad 8)(Or, press  Ctrl   Break  now to end program.)" "way out"
e2e_expect_colours 16 20 "$Black" "$White" "Ctrl"
mkdir "$E2E_WORK/spool"
# The screen waits for a key only once its tones have sounded; Backspace, pressed until it has
# gone, is a key that does nothing at the menu that follows.
deadline=$((SECONDS + E2E_TIMEOUT))
while e2e_screen | grep -q "NOT READY"; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the NOT READY screen stays"
  e2e_keys BSpace
  sleep 0.2
done
e2e_wait_for "O p t i o n s"
[ "$(od -An -tu1 "$E2E_WORK/spool/out.prn" | tr -s ' ')" = " 27 64 27 15 27 48 27 85 49 27 71" ] ||
  e2e_fail "the printer got: $(od -An -tu1 "$E2E_WORK/spool/out.prn")"
e2e_answer 23 61 5
e2e_expect "$(e2e_wait_exit)" 0 "exit status"

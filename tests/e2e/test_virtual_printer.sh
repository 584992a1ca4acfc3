#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With VORLIX_PRINTER unset a card goes to the built-in virtual printer: after the run the shell
# is told which PDF holds it, and the PDF's text is the card's.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_start_shell
e2e_wait_for '$'
e2e_type "env -u VORLIX_PRINTER $(printf %q "$E2E_BIN"); echo \"status=\$?\""
e2e_keys Enter
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 1
e2e_answer 3 37 "The Reds"
e2e_answer 5 37 "The Blues"
e2e_answer 8 57 y
e2e_answer 3 9 "Morning Song"
for line in $(seq 2 16); do e2e_answer $((line + 2)) 9 ""; done
e2e_answer 3 43 "North Wind"
for line in $(seq 2 16); do e2e_answer $((line + 2)) 43 ""; done
e2e_answer 23 57 y
e2e_answer 20 13 "Summer Mix"
e2e_answer 21 13 ""
e2e_answer 23 60 n # not saved
e2e_answer 23 55 y
e2e_answer 23 58 n
e2e_wait_for "then press  Return"
e2e_keys Space
e2e_answer 23 55 n
e2e_answer 23 49 n
e2e_wait_for "Label Cutting Template"
e2e_keys Space
e2e_wait_for "status=0"
e2e_wait_for "The cards of this run are in vorlix-"

pdfs=("$E2E_DIR"/vorlix-*.pdf)
[ ${#pdfs[@]} -eq 1 ] && [ -f "${pdfs[0]}" ] || e2e_fail "no PDF: $(ls "$E2E_DIR")"
e2e_wait_for "The cards of this run are in $(basename "${pdfs[0]}")"
text=$(pdftotext -layout "${pdfs[0]}" -)
for want in "The Reds" "The Blues" "Morning Song" "North Wind" "Summer Mix" "Tape Club"; do
  grep -qF "$want" <<<"$text" || e2e_fail "the PDF lacks \"$want\": $text"
done
e2e_expect "$(pdfinfo "${pdfs[0]}" | awk '/^Pages:/ {print $2}')" 1 "pages"
# A whole PDF, which asks to be printed at its real size.
qpdf --check "${pdfs[0]}" >/dev/null || e2e_fail "qpdf finds the PDF damaged"
root=$(qpdf --show-object=trailer "${pdfs[0]}" | sed -n 's|.*/Root \([0-9]*\) 0 R.*|\1|p')
qpdf --show-object="$root" "${pdfs[0]}" | grep -qF '/PrintScaling /None' ||
  e2e_fail "the PDF's catalog lacks /PrintScaling /None"

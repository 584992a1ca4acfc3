#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line without a terminal: a playlist made into a label, the label printed to a
# file of printer bytes, the bytes rendered to a PDF whose text is the card's.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
cd "$E2E_DIR"
printf '"Tape Club"\r\n' >vorlix.usr
printf 'Morning Song\nNoon\n---\nNorth Wind\n' >list.txt
"$E2E_BIN" import list.txt --name mix --side1 "The Reds" --title "Summer Mix" </dev/null >/dev/null ||
  e2e_fail "import failed"
"$E2E_BIN" print mix --setup --to file:card.prn </dev/null || e2e_fail "print failed"
"$E2E_BIN" render card.prn </dev/null >out.txt || e2e_fail "render failed"
e2e_expect "$(cat out.txt)" "Wrote card.pdf" "render's report"
text=$(pdftotext -layout card.pdf -)
for want in "The Reds" "Morning Song" "North Wind" "Summer Mix" "Tape Club"; do
  grep -qF "$want" <<<"$text" || e2e_fail "the PDF lacks \"$want\": $text"
done
"$E2E_BIN" render - -o again.pdf <card.prn >/dev/null || e2e_fail "render from standard input"
cmp -s <(pdftotext again.pdf -) <(pdftotext card.pdf -) || e2e_fail "standard input renders otherwise"
# Standard output, by "-" and by a link to it, gets the PDF and nothing else; the link stays.
ln -s /proc/self/fd/1 out.pdf
for out in - out.pdf; do
  "$E2E_BIN" render card.prn -o "$out" </dev/null | cat >piped.pdf || e2e_fail "render -o $out"
  cmp -s <(pdftotext piped.pdf -) <(pdftotext card.pdf -) || e2e_fail "render -o $out | cat"
done
e2e_expect "$(readlink out.pdf)" /proc/self/fd/1 "the link to standard output"
"$E2E_BIN" render - -o - <card.prn | cat >piped.pdf || e2e_fail "render - -o -"
cmp -s <(pdftotext piped.pdf -) <(pdftotext card.pdf -) || e2e_fail "render - -o - renders otherwise"
# Past the most sheets the virtual printer uses, what is left out is said, and it is a failure.
for _ in $(seq 2001); do printf 'x\f'; done >long.prn
status=0
"$E2E_BIN" render long.prn </dev/null >/dev/null 2>long.err || status=$?
e2e_expect "$status" 1 "render's status past the sheet limit"
grep -qF "1 character was left out: the virtual printer prints on at most 2000 sheets" long.err ||
  e2e_fail "render's report of what it left out: $(cat long.err)"
e2e_expect "$(pdfinfo long.pdf | awk '/^Pages:/ {print $2}')" 2000 "pages past the sheet limit"
# A card is all the printer carries out: nothing is said of it. Commands it does not carry out
# are named, with how often they were met, and the PDF is written all the same.
"$E2E_BIN" render card.prn -o quiet.pdf </dev/null >/dev/null 2>quiet.err || e2e_fail "render of the card"
e2e_expect "$(cat quiet.err)" "" "render's report of a card"
printf 'A\x1bJ\xb4B\x1b(G\x01\x00\x01\x1b(G\x01\x00\x01\x1bk\x01\r\n' >other.prn
"$E2E_BIN" render other.prn </dev/null >/dev/null 2>other.err || e2e_fail "render of other bytes"
e2e_expect "$(cat other.err)" \
  "vorlix: the virtual printer does not carry out these commands, which it met: ESC k (once), ESC ( G (2 times)" \
  "render's report of the commands it does not carry out"
# Read as the 9-pin printer, a 24-pin command is one it does not carry out.
printf 'A\x1b+\x10B\r\n' >nine.prn
"$E2E_BIN" render nine.prn --model 9-pin </dev/null >/dev/null 2>nine.err ||
  e2e_fail "render --model 9-pin"
e2e_expect "$(cat nine.err)" \
  "vorlix: the virtual printer does not carry out these commands, which it met: ESC + (once)" \
  "render --model 9-pin's report of a 24-pin command"

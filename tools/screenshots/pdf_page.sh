#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's picture of a page of the virtual printer's PDF: the printer bytes of the
# screenshot session through `vorlix render`, the first page through pdftoppm. A render that
# makes no PDF leaves the picture as it was, with a note saying why.
#
#   pdf_page.sh VORLIX PRINTED.prn PICTURE.png
set -euo pipefail
vorlix=$1 printed=$2 picture=$3
pdf=${printed%.prn}.pdf
rm -f "$pdf"
# No terminal on standard input: the render needs none, and nothing waits for a key.
if "$vorlix" render "$printed" -o "$pdf" </dev/null >"$pdf.log" 2>&1 && [ -s "$pdf" ]; then
  pdftoppm -png -r 100 -f 1 -l 1 -singlefile "$pdf" "${picture%.png}"
  echo "$picture"
else
  echo "note: $picture not drawn: \`vorlix render\` made no PDF ($(head -n 1 "$pdf.log"))"
fi

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CardBytes.h"

#include <initializer_list>
#include <utility>

#include "card/Card.h"
#include "console/PrinterChannel.h"
#include "label/LabelRecord.h"
#include "support/Doubles.h"

namespace vorlix::test {
namespace {

// One printed line: each text at its column (from 1), blanks between, then CR LF.
std::string line(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string out;
  for (const auto& [column, text] : texts) {
    // Texts must come in ascending columns, each at least 1: resize pads a short line but would
    // cut one already past the column. For {2, "+-"}, {70, "-+"} it pads to 1, then from 3 to 69,
    // ending at 71.
    out.resize(static_cast<std::size_t>(column - 1), ' ');
    out += text;
  }
  return out + "\r\n";
}

}  // namespace

std::string setupBytes() {
  // The literal is split before "0" because a hex escape takes every hex digit after it, so
  // "\x1b0" would be one character.
  return "\x1b@\x1b\x0f\x1b"
         "0\x1bU1\x1bG";
}

std::string cardBytes() {
  const std::string rule(30, '-');
  std::string card = "\r\n";
  card += line({{2, "+-"}, {70, "-+"}});
  card += line({{2, "|"}, {71, "|"}});
  card += line({{5, "Side-1"}, {39, "Side-2"}});
  card += line({{5, rule}, {39, rule}});
  for (int i = 1; i <= 16; ++i)
    card += line({{5, "Song " + std::to_string(i)}, {39, "Track " + std::to_string(i)}});
  card += line({{1, "-"}, {71, "-"}});
  card += line({});
  card += line({{32, "Tape Title"}});
  card += line({});
  card += line({{1, "-"}, {71, "-"}});
  card += line({});
  card += line({{33, "The Owner"}});
  card += line({});
  card += line({{2, "|"}, {71, "|"}});
  card += line({{2, "+-"}, {70, "-+"}});
  // Lines so far are 1 + 4 + 16 + 10 = 31, and these 8 make 39.
  for (int i = 0; i < 8; ++i) card += "\r\n";
  return card;
}

std::string resetBytes() {
  return "\x1b@\r\n";
}

std::string programCardBytes(int songs, bool twoLineTitle) {
  LabelRecord label;
  label.side1Artist = "The Reds";
  label.side2Artist = "The Blues";
  // Slots count from 1, so index 0 stays untouched. With songs at 0 every title is a single space;
  // above Slots, all are filled.
  for (int side = 1; side <= 2; ++side)
    for (int slot = 1; slot <= LabelRecord::Slots; ++slot)
      label.titles(side)[static_cast<std::size_t>(slot)] =
          slot <= songs ? "Song " + std::to_string(slot) : " ";
  label.titleLine1 = "Summer Mix";
  label.titleLine2 = twoLineTitle ? "Volume Two" : " ";
  const std::string owner = "Tape Club";
  RecordingPrinter printer;
  PrinterChannel channel(printer);
  printSteps(channel, cardSteps({label, owner}));
  return printer.bytes;
}

}  // namespace vorlix::test

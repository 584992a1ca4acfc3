// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LabelChecks.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "card/Card.h"
#include "card/PrinterCodes.h"
#include "console/Console.h"
#include "console/PrinterChannel.h"
#include "console/ScreenLayout.h"
#include "entry/Entry.h"
#include "platform/PosixDisk.h"
#include "program/Program.h"
#include "support/Doubles.h"
#include "support/Harness.h"

namespace vorlix::fuzz {

namespace {

// Prints one card into memory and cuts the recorded bytes at each CR LF; the lines come back
// without their line ends, and an empty line stays as an empty string.
std::vector<std::string> cardLines(const LabelRecord& label, const std::string& ownerName,
                                   bool centred) {
  test::RecordingPrinter printer;
  PrinterChannel channel(printer);
  // CardContent only refers to the label and the name, which outlive this call; the steps it
  // yields own their texts.
  printSteps(channel, cardSteps({label, ownerName, centred}));
  channel.endJob();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = printer.bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(printer.bytes.substr(start, end - start));
  // After the loop, start is just past the last CR LF, so bytes beyond it would be a line left
  // open.
  require(start == printer.bytes.size(), "the card does not end with a line end");
  return lines;
}

// Whether a cell is one that a field of the label view may write.
bool inField(int row, int column) {
  const bool sideColumns = (column >= Side1Column && column < Side1Column + int(NameLength)) ||
                           (column >= Side2Column && column < Side2Column + int(NameLength));
  if (row == ArtistRow || (row >= titleRow(1) && row <= titleRow(LabelRecord::Lines)))
    return sideColumns;
  // Half the title's length on each side of the centre, the right end excluded: a length of 40
  // would allow from 20 columns before the centre to 19 after it.
  if (row == TapeTitleRow1 || row == TapeTitleRow2)
    return column >= LabelCentreColumn - int(TapeTitleLength) / 2 &&
           column < LabelCentreColumn + int(TapeTitleLength) / 2;
  return false;
}

// Draws the label on a console built from test doubles and returns the screen by value, since the
// console and its doubles end with this function.
ScreenModel reviewScreen(const LabelRecord& label) {
  test::CountingDisplay display;
  test::ScriptedKeyboard keyboard;
  test::RecordingSpeaker speaker;
  test::RecordingPrinter printer;
  test::NoSleepClock clock;
  PosixDisk disk(std::filesystem::temp_directory_path());
  Console console(display, keyboard, speaker, printer, disk, clock);
  Program program(console);
  program.label = label;
  labelReviewScreen(program);
  drawSideHeadings(program);  // as the review question draws them
  return console.screen();
}

}  // namespace

void checkCard(const LabelRecord& label, const std::string& ownerName) {
  const std::string fold = "-" + std::string(FrameRightColumn - 2, ' ') + "-";
  for (bool centred : {false, true}) {
    const std::vector<std::string> lines = cardLines(label, ownerName, centred);
    require(lines.size() == 39, "a card of " + std::to_string(lines.size()) + " lines");
    require(lines[21] == fold && lines[25] == fold, "a fold line moved or holds text");
  }
}

void checkLabelView(const LabelRecord& label) {
  const ScreenModel shown = reviewScreen(label);
  // An empty label drawn the same way is the reference, so headings and other fixed text cancel
  // out and need no description here.
  const ScreenModel empty = reviewScreen(LabelRecord{});
  checkCells(shown);
  for (int row = 1; row <= ScreenModel::Rows; ++row)
    for (int column = 1; column <= ScreenModel::Columns; ++column)
      if (!inField(row, column)) {
        require(shown.cell(row, column) == empty.cell(row, column),
                "the label view wrote outside its fields at row " + std::to_string(row) +
                    ", column " + std::to_string(column));
      }
}

}  // namespace vorlix::fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "entry/Answers.h"
#include "entry/Entry.h"
#include "program/Program.h"

namespace vorlix {

namespace {

using WorkingTitles = std::array<std::string, LabelRecord::Lines + 1>;  // lines 1-16

// The columns of the corrections screen: each line as it is, the leader pointing from it, and
// the line as it is typed anew and then stands.
constexpr int CurrentColumn = 6;
constexpr int LeaderColumn = 37;
constexpr int UpdatedColumn = 46;

// The side an answer names: its first character, with A for 1 and B for 2 in either case; 0
// for anything but a digit.
int sideNamed(const std::string& answer) {
  const char first = answer.empty() ? '\0' : answer.front();
  if (first == 'A' || first == 'a') return 1;
  if (first == 'B' || first == 'b') return 2;
  return first >= '0' && first <= '9' ? first - '0' : 0;
}

// One line of the corrections: the arrow, the answer typed over the dots, then the line as it
// now stands in yellow. Any answer but Return alone marks the tape title for typing again.
void correctLine(Program& p, WorkingTitles& working, int line) {
  Console& c = p.console;
  const int row = titleRow(line);
  const auto slot = static_cast<std::size_t>(line);
  c.moveTo(row, LeaderColumn);
  c.setColours(Yellow, Black);
  drawLeader(c, 7);
  c.writeText(" ");
  flushKeys(c);
  c.setColours(BrightWhite, Black);
  const std::string typed = c.readLine("", static_cast<int>(NameLength));
  if (!typed.empty()) p.tapeTitlePending = true;
  const std::string answer = firstCharacters(typed, NameLength);
  // From the column before the leader to the end of the row: the echo of a long answer too.
  c.moveTo(row, LeaderColumn - 1);
  writeBlanks(c, ScreenModel::Columns - LeaderColumn + 2);
  c.setColours(Yellow, Black);
  c.moveTo(row, UpdatedColumn);
  c.writeText(answer);
  if (answer == "/")
    working[slot] = " ";
  else if (!answer.empty())
    working[slot] = answer;
  c.moveTo(row, UpdatedColumn);
  c.writeText(working[slot]);
}

// Goes through lines 1-16 of one side on a scratch copy, written back only when all are done.
void runCorrections(Program& p, int correctionSide) {
  Console& c = p.console;
  LabelRecord::Titles& titles = p.label.titles(correctionSide);
  WorkingTitles working;
  for (int line = 1; line <= LabelRecord::Lines; ++line)
    working[static_cast<std::size_t>(line)] = titles[static_cast<std::size_t>(line)];

  drawCorrectionScreen(p, correctionSide);
  c.setColours(White, Black);
  for (int line = 1; line <= LabelRecord::Lines; ++line) {
    c.moveTo(titleRow(line), 2);
    c.writeText(lineNumberLabel(line));
    c.moveTo(titleRow(line), CurrentColumn);
    c.writeText(working[static_cast<std::size_t>(line)]);
    c.moveTo(titleRow(line), UpdatedColumn);
    c.writeText(DotGuide);
  }
  for (int line = 1; line <= LabelRecord::Lines; ++line) correctLine(p, working, line);

  c.setColours(White, Black);
  for (int line = 1; line <= LabelRecord::Lines; ++line)
    titles[static_cast<std::size_t>(line)] = working[static_cast<std::size_t>(line)];

  blankLabelRows(p);
  drawLabelView(p);
}

}  // namespace

Step reviewQuestion(Program& p) {
  Console& c = p.console;
  for (;;) {
    drawSideHeadings(p);
    resetPromptRows(c);
    c.moveTo(PromptRow, 22);
    c.setColours(Yellow, Black);
    const Answer answer =
        askYesNo(c, "Are above entries correct?  (y/n)  ", AnswerRule::FirstCharacter);
    c.setColours(White, Black);
    if (answer == Answer::Yes) return Exit::LabelAccepted;
    if (answer == Answer::No) return sideQuestion;
    alertTones(c);
  }
}

Step sideQuestion(Program& p) {
  Console& c = p.console;
  resetPromptRows(c);
  blankRow(c, PromptRow, WholeRow);
  c.moveTo(PromptRow, 22);
  flushKeys(c);
  c.setColours(White, Black);
  const int correctionSide = sideNamed(c.readField("Corrections to which side?  (1 or 2)  "));
  if (correctionSide < 1 || correctionSide > 2) return reviewQuestion;
  runCorrections(p, correctionSide);
  return reviewQuestion;
}

void drawCorrectionScreen(Program& p, int correctionSide) {
  Console& c = p.console;
  c.clearScreen();
  c.setColours(BrightWhite, Black);
  c.moveTo(ArtistRow, CurrentColumn);
  c.writeText("Current Song Titles");
  c.setColours(Yellow, Black);
  c.moveTo(ArtistRow, UpdatedColumn);
  c.writeText("Updated Song Titles");
  c.setColours(White, Black);
  c.moveTo(PromptRow, 2);
  c.writeText("Editing side- " + std::to_string(correctionSide) + "   ");
  showKeyName(c, " space bar ", Black, White, Black);
  c.writeText(" = erase title.   ");
  showKeyName(c, " Return ", Black, White, Black);
  c.writeText(" = keep same title.");
}

}  // namespace vorlix

// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ScreenRoutines.h"

#include <chrono>
#include <string>

#include "console/Colours.h"

namespace vorlix {

void flushKeys(Console& console) {
  while (!console.pollKey().empty()) {
  }
}

void waitForKey(Console& console) {
  (void)console.waitKey();
}

void waitKeyThenClear(Console& console) {
  // The flush comes first so that a key typed ahead cannot dismiss the screen before it is read.
  flushKeys(console);
  waitForKey(console);
  console.clearScreen();
}

void alertTones(Console& console) {
  console.tone(1760, 1);
  console.tone(1397, 1);
}

void failureTones(Console& console) {
  console.tone(440, 4);
  console.tone(311, 7);
}

Answer answerOf(std::string_view typed, AnswerRule rule) {
  // The empty test also protects front() below. "yes" has three characters, so it is Neither under
  // WholeAnswer but Yes under FirstCharacter.
  if (typed.empty() || (rule == AnswerRule::WholeAnswer && typed.size() != 1))
    return Answer::Neither;
  switch (typed.front()) {
    case 'Y':
    case 'y':
      return Answer::Yes;
    case 'N':
    case 'n':
      return Answer::No;
    default:
      return Answer::Neither;
  }
}

Answer askYesNo(Console& console, std::string_view prompt, AnswerRule rule) {
  flushKeys(console);
  return answerOf(console.readField(prompt), rule);
}

void writeBlankLine(Console& console, int width) {
  console.writeLine(repeated(' ', width));
}

void writeBlanks(Console& console, int count) {
  console.writeText(repeated(' ', count));
}

void blankRow(Console& console, int row, int width) {
  console.moveTo(row, 1);
  writeBlankLine(console, width);
}

void resetPromptRows(Console& console) {
  // This blanks column 80 too, which the 79-wide rule drawn next does not reach. Its line end
  // leaves the cursor on row 23, hence the move back to row 22.
  blankRow(console, PromptRuleRow, WholeRow);
  console.moveTo(PromptRuleRow, 1);
  console.writeLine(repeated(glyph::Rule, ToColumn79));
  writeBlankLine(console, ToColumn79);
}

void tellNote(Console& console, std::string& note) {
  if (note.empty()) return;
  // Padding to the full 79 columns covers whatever a longer message left on the row: a
  // 20-character note gets 59 blanks after it.
  std::string shown = note.substr(0, ToColumn79);
  shown.resize(ToColumn79, ' ');
  console.setColours(Yellow, Black);
  console.moveTo(MessageRow, 1);
  console.writeText(shown);
  console.setColours(White, Black);
  // Empties the caller's own string, so a second call returns at the first test.
  note.clear();
}

void blankFootRows(Console& console) {
  blankRow(console, PromptRuleRow, ToColumn79);
  blankRow(console, PromptRow, ToColumn79);
  // The line end of row 23 has already put the cursor at row 24, column 1, so no move is needed.
  writeBlanks(console, ToColumn79);
}

void shortPause(Console& console) {
  console.pause(std::chrono::milliseconds(600));
}

void showKeyName(Console& console, std::string_view name, int reverseFg, int textFg, int textBg) {
  console.setColours(reverseFg, White);
  console.writeText(name);
  // The earlier colours are not read back: the caller must pass the ones its following text needs.
  console.setColours(textFg, textBg);
}

void drawLeader(Console& console, int dashes) {
  console.writeText(repeated(glyph::Rule, dashes) + glyph::Arrow);
}

}  // namespace vorlix

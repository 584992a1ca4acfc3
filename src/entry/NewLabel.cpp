// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "entry/Answers.h"
#include "entry/Entry.h"
#include "program/Program.h"

namespace vorlix {

namespace {

// The green panel over rows 13-23 that explains the artist names.
void drawExplanationPanel(Console& c) {
  c.setColours(Gray, Green);
  // The blanks lay down the green background, which the text then overwrites in part. The last one
  // ends row 23 and leaves the cursor on row 24, so nothing scrolls.
  for (int row = 13; row <= PromptRow; ++row) blankRow(c, row, ToColumn79);
  c.moveTo(14, 1);
  c.writeLine("  Each " + Quote + "side" + Quote +
              " on a cassette could have different Artist names (for recording   ");
  // An empty writeLine moves down without writing, leaving the green blanks in place. The text
  // therefore falls on rows 14, 16, 18, 20 and 22.
  c.writeLine();
  c.writeLine("  an album by a different artist on each side of the cassette, for example).");
  c.writeLine();
  c.writeText("  If you don't wish to use artist names, press only the ");
  showKeyName(c, " Return ", Gray, Gray, Green);
  c.writeLine(" key for the  ");
  c.writeLine();
  c.writeLine("  above entries; the card will be printed with defaults " + Quote +
              std::string(defaultArtist(1)) + Quote + " or " + Quote +
              std::string(defaultArtist(2)) + Quote);
  c.writeLine();
  c.writeText("  labels.  Or, use a single ");
  showKeyName(c, " space ", Gray, Gray, Green);
  c.writeLine(" character for NO printed text.");
}

// Runs again after each "no": fresh dots cover the names shown before, and rows 8 and 10 get back
// the hints that the question had replaced. It ends in Yellow on Black, the colours in force when
// the first name is read.
void drawArtistPrompts(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.moveTo(3, 13);
  c.writeText("Side-1 Artist's Name:   " + DotGuide + " ");
  c.moveTo(5, 13);
  c.writeText("Side-2 Artist's Name:   " + DotGuide + " ");
  c.moveTo(8, 8);
  c.writeText("Enter a single ");
  showKeyName(c, " space ", Gray, White, Black);
  c.writeText(" if you wish NO TITLE in the current line.");
  c.setColours(Yellow, Black);
  c.moveTo(10, 5);
  c.writeText("(Enter only a single " + Quote + "/" + Quote +
              " character NOW to return to the Options menu.)");
}

std::string readArtist(Console& c, int row) {
  // The prompt starts at column 13 and is 24 characters long, so its dots begin at column 37.
  // Changing the prompt text means changing this column and the ones in showArtist.
  c.moveTo(row, 37);
  flushKeys(c);
  return c.readLine("", static_cast<int>(NameLength));
}

// Wipes the echo of the answer up to the end of the next row, then shows the stored name.
void showArtist(Console& c, int row, const std::string& name) {
  c.moveTo(row, 37);
  // From column 37, 44 blanks reach exactly column 80; the line then ends and the next 79 blanks
  // clear the row below.
  writeBlankLine(c, 44);
  writeBlankLine(c, 79);
  c.moveTo(row, 37);
  // A stored blank name would look like a missing answer, so a coloured tag stands in for it on
  // the screen. The label itself keeps the blank.
  if (isBlank(name)) {
    c.setColours(Gray, Brown);
    c.writeText("  blank  ");
    c.setColours(Yellow, Black);
  } else {
    c.writeText(name);
  }
}

// Asks until the answer is yes or no.
Answer askArtistsCorrect(Console& c) {
  for (;;) {
    // Inside the loop, so each new try also wipes the echo of the answer just refused.
    blankRow(c, 8, ToColumn79);
    blankRow(c, 10, ToColumn79);
    c.moveTo(8, 22);
    c.setColours(Yellow, Black);
    const Answer answer =
        askYesNo(c, "Are above entries correct?  (y/n)  ", AnswerRule::FirstCharacter);
    c.setColours(White, Black);
    if (answer != Answer::Neither) return answer;
    c.setColours(Yellow, Black);
    alertTones(c);
  }
}

// One song-title line typed over its dots, then shown as stored. Only the 30 columns of the
// line are wiped: a longer echo stays until the label view is drawn.
void enterSongTitle(Program& p, int side, int line) {
  Console& c = p.console;
  const int row = titleRow(line);
  const int column = sideColumn(side);
  c.moveTo(row, column);
  flushKeys(c);
  // Return alone is stored as one space, and the text is cut to NameLength before it reaches the
  // label.
  const std::string stored = lineAnswer(c.readLine("", static_cast<int>(NameLength)), NameLength);
  p.label.titles(side)[static_cast<std::size_t>(line)] = stored;
  c.moveTo(row, column);
  // Without this, the unused guide dots would remain after a short title. Side 1 clears columns
  // 9-38, which stops short of side 2 at column 43.
  writeBlanks(c, static_cast<int>(NameLength));
  c.moveTo(row, column);
  c.writeText(stored);
}

}  // namespace

Step newLabelEntry(Program& p) {
  Console& c = p.console;
  p.tapeTitlePending = true;
  c.setColours(White, Black);
  c.clearScreen();
  drawExplanationPanel(c);

  do {
    drawArtistPrompts(p);

    const std::string side1 = readArtist(c, 3);
    // Tested on the raw answer, before it can be stored as a name. On the first pass the label's
    // artists are still unchanged; after a "no", they hold the previous pass's answers. For side 2
    // a "/" is an ordinary name.
    if (side1 == "/") return Exit::BackToMenu;
    p.label.side1Artist = artistAnswer(side1, 1);
    showArtist(c, 3, p.label.side1Artist);
    // The offer to return to the menu is taken down here, as it applies to the side 1 answer.
    blankRow(c, 10, WholeRow);

    p.label.side2Artist = artistAnswer(readArtist(c, 5), 2);
    showArtist(c, 5, p.label.side2Artist);
  } while (askArtistsCorrect(c) == Answer::No);

  return songTitleEntry;
}

Step songTitleEntry(Program& p) {
  Console& c = p.console;
  p.tapeTitlePending = true;
  c.setColours(White, Black);
  // Clears the artist prompts and the green panel, rows 1-23, before the title form is drawn.
  for (int row = ArtistRow; row <= PromptRow; ++row) blankRow(c, row, ToColumn79);

  for (int line = 1; line <= LabelRecord::Lines; ++line) {
    c.setColours(BrightWhite, Black);
    c.moveTo(titleRow(line), 2);
    // The three-character label fills columns 2-4, clear of the titles that start at column 9.
    c.writeText(lineNumberLabel(line));
    c.setColours(LightGreen, Black);
    c.moveTo(titleRow(line), Side1Column);
    c.writeText(DotGuide);
    c.moveTo(titleRow(line), Side2Column);
    c.writeText(DotGuide);
  }
  c.setColours(White, Black);
  drawSideHeadings(p);
  c.moveTo(PromptRuleRow, 22);
  c.writeText("(Press only ");
  showKeyName(c, " Return ", Black, White, Black);
  c.writeText(" for blank line)");

  // Each title goes into the label as soon as it is typed, with no working copy, so the lines
  // already entered stand if the run ends partway.
  for (int side = 1; side <= 2; ++side)
    for (int line = 1; line <= LabelRecord::Lines; ++line) enterSongTitle(p, side, line);

  // Needed before drawLabelView, which leaves column 80 and rows 19-21 unblanked: the remains of a
  // long echo would show there beside the new text.
  blankLabelRows(p);
  drawLabelView(p);
  return reviewQuestion;
}

}  // namespace vorlix

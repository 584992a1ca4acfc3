// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/Entry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "label/Centring.h"
#include "print/Print.h"
#include "storage/Storage.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

// Feeds typed keys to the label-entry screens and compares the screen cells, the label record, the
// tapeTitlePending flag and the alert tones with what is expected. Keys are queued first and a
// step is run afterwards: runFrom goes on through the program until the keys run out, while
// runEntry and direct calls hand back the step that comes next. Tests that begin in the middle of
// label entry first call showRecalled to put a stored label in the record and on the screen. Title
// arrays are indexed by line number, so counting starts at 1.
const std::string Dots(30, '\xFA');
// The two trailing blanks count: they make 35 columns, the width the checks read from column 22
// on.
const std::string ReviewPrompt = "Are above entries correct?  (y/n)  ";
const std::string TapeTitlePrompt = "(Enter CASSETTE TAPE title, one or two lines)";

std::string repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

std::string letters(std::size_t count) {
  std::string out;
  // The alphabet repeats, so letters(31) ends in "abcde". A shorter result is a prefix of a longer
  // one, which lets a cut answer be compared with letters(30) or letters(64).
  for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

// What the user types for a new label: both artists, "y", then 16 lines of each side.
struct TypedLabel {
  std::string artist1 = "The Reds";
  std::string artist2 = "The Blues";
  // Seventeen elements let the index equal the line number; element 0 is left empty.
  std::array<std::string, 17> side1;  // lines 1-16
  std::array<std::string, 17> side2;

  TypedLabel() {
    for (int i = 1; i <= 16; ++i) {
      side1[static_cast<std::size_t>(i)] = "Red song " + std::to_string(i);
      side2[static_cast<std::size_t>(i)] = "Blue song " + std::to_string(i);
    }
  }
  // The "y" answers the confirmation that follows the two names; without it the song titles would
  // be taken as answers to that question.
  std::string artistKeys() const { return artist1 + "\r" + artist2 + "\ry\r"; }
  std::string songKeys() const {
    std::string keys;
    // Side 1 goes in completely before side 2, the order in which the program asks, giving 32
    // lines in all.
    for (const auto* side : {&side1, &side2})
      for (int i = 1; i <= 16; ++i) keys += (*side)[static_cast<std::size_t>(i)] + "\r";
    return keys;
  }
  std::string keys() const { return artistKeys() + songKeys(); }
};

// A label as a recall leaves it in the record.
LabelRecord storedLabel() {
  LabelRecord l;
  l.side1Artist = "Left";
  l.side2Artist = "Right";
  for (int i = 1; i <= 17; ++i) {
    l.side1Titles[static_cast<std::size_t>(i)] = "Left " + std::to_string(i);
    l.side2Titles[static_cast<std::size_t>(i)] = "Right " + std::to_string(i);
  }
  l.titleLine1 = "Old tape";
  // One space is how an empty title line is stored; an empty string would not match what entry
  // leaves.
  l.titleLine2 = " ";
  return l;
}

bool isEntryStep(Step s) {
  // These five screens are what runEntry keeps running; a screen missing here would be handed back
  // as if it belonged to another part of the program.
  return s == Step(newLabelEntry) || s == Step(songTitleEntry) || s == Step(reviewQuestion) ||
         s == Step(sideQuestion) || s == Step(tapeTitleEntry);
}

// A rig, and the ways these tests drive label entry.
struct EntryRig : Rig {
  // Types the keys and runs the program from `first` until they run out.
  void runFrom(Step first, const std::string& keystrokes) {
    type(keystrokes);
    const Outcome out = run(first);
    // Running out of keys is the expected end. Any other outcome means the program stopped before
    // it had asked for more input.
    EXPECT_TRUE(out.keysRanOut) << dump();
  }

  // Runs the screens of label entry from `first`; returns the first step of another part of
  // the program, or an empty step when the keys ran out inside label entry.
  Step runEntry(Step first, const std::string& keystrokes) {
    type(keystrokes);
    try {
      // Each screen returns the step that follows it, so the loop walks from screen to screen and
      // stops at the first step outside label entry.
      Step s = first;
      while (isEntryStep(s)) s = s(program);
      return s;
    } catch (const KeysRanOut&) {
      // The keys ran out while a screen was waiting for input. The empty step tells the caller so,
      // and the rig keeps the screen and record as they were at that moment.
      return {};
    }
  }

  // A recalled label with its view on the screen, as the review question expects it.
  void showRecalled(const LabelRecord& label = storedLabel()) {
    // The record is set first because the view is drawn from it. The tapeTitlePending flag is left
    // alone, which the tests of that flag depend on.
    program.label = label;
    // drawLabelView paints in whatever colours are current, so they are chosen here and not by the
    // view.
    console.setColours(White, Black);
    console.clearScreen();
    drawLabelView(program);
  }

  bool atOptionsMenu() const { return text(3, 33, 13) == "O p t i o n s"; }
};

// The row as 80 columns: `column - 1` blanks, the text, blanks to the end.
std::string rowWith(int column, const std::string& text) {
  // Columns count from 1, so column must be at least 1. The resize also cuts a text that would run
  // past column 80.
  std::string row = std::string(static_cast<std::size_t>(column - 1), ' ') + text;
  row.resize(80, ' ');
  return row;
}

TEST(Centring, HalvesRoundToEvenOrAreCut) {
  struct Case {
    int centre, length, rounded, cut;
  };
  // The start is centre minus half the length. For 41 and 5 that is 38.5, which rounds to the even
  // 38, while the cut form drops the half from 2.5 first and gives 39. For 41 and 3, 39.5 rounds
  // up to the even 40. Long texts go below zero: 41 and 101 give -9.5, so -10 rounded and -9 cut.
  const Case cases[] = {
      {41, 1, 40, 41}, {41, 2, 40, 40}, {41, 3, 40, 40},  {41, 5, 38, 39},
      {41, 64, 9, 9},  {20, 1, 20, 20}, {20, 3, 18, 19},  {20, 5, 18, 18},
      {20, 7, 16, 17}, {20, 0, 20, 20}, {41, 99, -8, -8}, {41, 101, -10, -9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(centredStart(c.centre, c.length), c.rounded) << c.centre << "/" << c.length;
    EXPECT_EQ(centredStartCut(c.centre, c.length), c.cut) << c.centre << "/" << c.length;
  }
}

TEST(NewLabel, MenuChoiceOneTypesAWholeLabelAndShowsIt) {
  EntryRig rig;
  rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
  rig.program.label.side1Titles[17] = "kept 17";
  rig.program.label.titleLine1 = "Last tape";
  rig.program.label.titleLine2 = " ";
  TypedLabel typed;
  typed.side1[10] = "";  // Return alone: a blank line
  typed.side2[16] = "/";
  // This run begins at the program's first step, so a space and menu choice 1 have to come before
  // the label's own keys.
  rig.type(" ");
  rig.type("1\r");
  rig.type(typed.keys());
  const Outcome out = rig.run();
  // An assertion, since a run that ended some other way would make the record and screen checks
  // below meaningless.
  ASSERT_TRUE(out.keysRanOut) << rig.dump();

  const LabelRecord& l = rig.program.label;
  EXPECT_EQ(l.side1Artist, "The Reds");
  EXPECT_EQ(l.side2Artist, "The Blues");
  EXPECT_EQ(l.side1Titles[1], "Red song 1");
  // Return alone is stored as one space, not as an empty string.
  EXPECT_EQ(l.side1Titles[10], " ");
  EXPECT_EQ(l.side2Titles[15], "Blue song 15");
  // In a song title the slash is ordinary text and does not leave the screen.
  EXPECT_EQ(l.side2Titles[16], "/");
  EXPECT_EQ(l.side1Titles[17], "kept 17");
  EXPECT_EQ(l.side2Titles[17], "");
  EXPECT_EQ(l.titleLine1, "Last tape");  // typed only after the review
  EXPECT_TRUE(rig.program.tapeTitlePending);

  // The label view with the review question under it.
  EXPECT_EQ(rig.text(1, 9, 8), "The Reds");
  EXPECT_EQ(rig.text(1, 43, 9), "The Blues");
  EXPECT_EQ(rig.text(2, 9, 30), std::string(30, '-'));
  EXPECT_EQ(rig.text(2, 43, 30), std::string(30, '-'));
  // Song line n stands on row n + 2. Eight blanks put side 1 at column 9, and 8 + 10 + 24 = 42
  // columns come before side 2 at column 43.
  EXPECT_EQ(rig.trimmedRow(3), "        Red song 1" + std::string(24, ' ') + "Blue song 1");
  EXPECT_EQ(rig.trimmedRow(12), std::string(42, ' ') + "Blue song 10");
  EXPECT_EQ(rig.trimmedRow(18), "        Red song 16" + std::string(23, ' ') + "/");
  EXPECT_TRUE(rig.coloured(3, 1, 79, White, Black));
  std::string rule(79, '\xC4');
  // Index 40 is column 41, where the rule has a different character between the two song columns.
  rule[40] = '\xC1';
  EXPECT_EQ(rig.row(19), rule + " ");
  // Nine characters centred on column 41 start at 36.5, which rounds to the even 36; the cut form
  // would give 37.
  EXPECT_EQ(rig.row(20), rowWith(36, "Last tape"));
  EXPECT_EQ(rig.trimmedRow(21), "");
  EXPECT_EQ(rig.row(22), std::string(79, '\xC4') + " ");
  EXPECT_EQ(rig.text(23, 22, 35), ReviewPrompt);
  EXPECT_TRUE(rig.coloured(23, 22, 35, Yellow, Black));
  // Tones come from refused answers, so a run of accepted ones stays silent.
  EXPECT_TRUE(rig.speaker.tones.empty());
}

TEST(NewLabel, ArtistScreenExplainsAndTypesOverTheDotsInYellow) {
  EntryRig rig;
  rig.keys.typeAhead("zz\r");  // typed before the prompt: discarded
  rig.runFrom(newLabelEntry, "Abc");

  EXPECT_TRUE(rig.program.tapeTitlePending);
  for (int row = 13; row <= 23; ++row) {
    EXPECT_EQ(rig.bg(row, 1), Green) << row;
    EXPECT_EQ(rig.bg(row, 79), Green) << row;
    // The panel is 79 columns wide, so the last column keeps its black background.
    EXPECT_EQ(rig.bg(row, 80), Black) << row;
  }
  EXPECT_EQ(rig.row(14),
            "  Each \"side\" on a cassette could have different Artist names (for recording    ");
  EXPECT_EQ(rig.trimmedRow(15), "");
  EXPECT_EQ(rig.trimmedRow(16),
            "  an album by a different artist on each side of the cassette, for example).");
  EXPECT_EQ(rig.trimmedRow(18),
            "  If you don't wish to use artist names, press only the  Return  key for the");
  EXPECT_TRUE(rig.coloured(18, 1, 56, Gray, Green));
  // The highlight covers the key's name and one blank on each side, 8 cells for "Return" and 7 for
  // "space".
  EXPECT_TRUE(rig.coloured(18, 57, 8, Gray, White));
  EXPECT_TRUE(rig.coloured(18, 65, 15, Gray, Green));
  EXPECT_EQ(rig.trimmedRow(20),
            "  above entries; the card will be printed with defaults \"Side-1\" or \"Side-2\"");
  EXPECT_EQ(rig.trimmedRow(22),
            "  labels.  Or, use a single  space  character for NO printed text.");
  EXPECT_TRUE(rig.coloured(22, 29, 7, Gray, White));
  EXPECT_TRUE(rig.coloured(22, 36, 10, Gray, Green));

  // The prompt takes 24 columns from 13, so the answer begins at column 37. "Abc" covers three of
  // the 30 dots and 27 remain from column 40.
  EXPECT_EQ(rig.text(3, 13, 27), "Side-1 Artist's Name:   Abc");
  EXPECT_EQ(rig.text(3, 40, 28), std::string(27, '\xFA') + " ");
  EXPECT_TRUE(rig.coloured(3, 37, 3, Yellow, Black));
  EXPECT_EQ(rig.text(5, 13, 55), "Side-2 Artist's Name:   " + Dots + " ");
  EXPECT_TRUE(rig.coloured(5, 13, 55, White, Black));
  EXPECT_EQ(rig.trimmedRow(8),
            "       Enter a single  space  if you wish NO TITLE in the current line.");
  EXPECT_TRUE(rig.coloured(8, 23, 7, Gray, White));
  EXPECT_TRUE(rig.coloured(8, 30, 42, White, Black));
  EXPECT_EQ(rig.trimmedRow(10),
            "    (Enter only a single \"/\" character NOW to return to the Options menu.)");
  EXPECT_TRUE(rig.coloured(10, 5, 70, Yellow, Black));
}

TEST(NewLabel, BlankAndDefaultArtists) {
  struct Case {
    const char* typed1;
    const char* typed2;
    const char* stored1;
    const char* stored2;
  };
  // An empty answer gives the default name and one space is kept as a blank. Two spaces and
  // leading or trailing blanks are stored as typed, so nothing is trimmed.
  const Case cases[] = {
      {"", "", "Side-1", "Side-2"},
      {" ", " ", " ", " "},
      {"  ", "x ", "  ", "x "},
      {" Ann", "", " Ann", "Side-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answers '") + c.typed1 + "', '" + c.typed2 + "'");
    EntryRig rig;
    rig.runFrom(newLabelEntry, std::string(c.typed1) + "\r" + c.typed2 + "\r");
    EXPECT_EQ(rig.program.label.side1Artist, c.stored1);
    EXPECT_EQ(rig.program.label.side2Artist, c.stored2);
    // Each name as stored, a blank one as "  blank  " in Gray on Brown.
    for (const auto& [row, stored] : {std::pair{3, c.stored1}, std::pair{5, c.stored2}}) {
      // Just the single space counts as blank on the screen; two spaces are shown as they are, in
      // the normal colours.
      const bool blank = std::string(stored) == " ";
      std::string shown = blank ? "  blank  " : stored;
      // Padding to 30 columns makes the comparison fail if any dots remain behind a short name.
      shown.resize(30, ' ');
      EXPECT_EQ(rig.text(row, 37, 30), shown) << row;
      EXPECT_EQ(rig.bg(row, 37), blank ? Brown : Black) << row;
      EXPECT_EQ(rig.fg(row, 38), blank ? Gray : Yellow) << row;
    }
    // The "/" hint has gone; the confirmation waits on row 8.
    EXPECT_EQ(rig.trimmedRow(10), "");
    // The confirmation takes the place of the single-space hint on row 8. trimmedRow drops its two
    // trailing blanks, so the colour check covers the full 35 columns.
    EXPECT_EQ(rig.trimmedRow(8), std::string(21, ' ') + "Are above entries correct?  (y/n)");
    EXPECT_TRUE(rig.coloured(8, 22, 35, Yellow, Black));
  }
}

TEST(NewLabel, SlashHintGoesOnceTheSideOneArtistIsTyped) {
  EntryRig rig;
  rig.runFrom(newLabelEntry, "Ann\r");
  // The blank after the name shows that its leftover dots were wiped as soon as the answer was
  // taken.
  EXPECT_EQ(rig.text(3, 37, 4), "Ann ");
  EXPECT_EQ(rig.trimmedRow(10), "");
  EXPECT_EQ(rig.text(8, 8, 14), "Enter a single");
  EXPECT_EQ(rig.cursorRow(), 5);
  EXPECT_EQ(rig.cursorColumn(), 37);
}

TEST(NewLabel, LongArtistEchoIsWipedToTheEndOfTheNextRow) {
  EntryRig rig;
  // From column 37 there is room for 44 characters, so an answer of 100 wraps 56 of them onto the
  // next row, while 31 goes just one past the field.
  rig.runFrom(newLabelEntry, letters(100) + "\r" + letters(31) + "\r");
  EXPECT_EQ(rig.row(3), rowWith(13, "Side-1 Artist's Name:   " + letters(30)));
  EXPECT_EQ(rig.trimmedRow(4), "");
  EXPECT_EQ(rig.row(5), rowWith(13, "Side-2 Artist's Name:   " + letters(30)));
  EXPECT_EQ(rig.trimmedRow(6), "");
}

TEST(NewLabel, ConfirmationJudgesTheFirstCharacter) {
  struct Case {
    const char* answer;
    bool yes;
    bool no;
  };
  // Leading blanks and a quotation mark are passed over before the first letter is judged, in
  // either case. An empty answer, another letter or a digit is neither yes nor no and is asked
  // again.
  const Case cases[] = {
      {"y", true, false},  {"Yes", true, false}, {"  Y", true, false},   {"yup", true, false},
      {"n", false, true},  {"No", false, true},  {"nope", false, true},  {"", false, false},
      {"x", false, false}, {"1", false, false},  {"\"y\"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    EntryRig rig;
    // After "N" both names are typed again; the empty answer gives the default again.
    const std::string keys =
        std::string("Ann\rBo\r") + c.answer + "\r" + (c.no ? "Cy\r\r" : "") + (c.yes ? "" : "y\r");
    // For "n" the keys become Ann, Bo, n, Cy, an empty answer and y, so the names end as "Cy" and
    // "Side-2". For "x" a plain "y" follows and the first names stay.
    rig.runFrom(newLabelEntry, keys);
    // No keys may be left over: a leftover would mean a prompt was skipped or the program stopped
    // early, even if the names looked right.
    EXPECT_EQ(rig.keys.left(), 0u);
    EXPECT_EQ(rig.text(3, 2, 3), " 1-") << "the song-title screen";
    EXPECT_EQ(rig.program.label.side1Artist, c.no ? "Cy" : "Ann");
    EXPECT_EQ(rig.program.label.side2Artist, c.no ? "Side-2" : "Bo");
    const bool refused = !c.yes && !c.no;
    // A refusal sounds the alert once; a clear "no" is a valid answer and makes no sound.
    EXPECT_EQ(rig.speaker.tones, refused ? AlertTones : std::vector<Tone>{});
  }
}

TEST(NewLabel, NoAtTheConfirmationAsksForBothNamesOverFreshDots) {
  EntryRig rig;
  rig.runFrom(newLabelEntry, "Ann\rBo\rn\r");
  // The earlier names must be gone from the fields, as the dots show where the new ones will be
  // typed.
  EXPECT_EQ(rig.text(3, 13, 55), "Side-1 Artist's Name:   " + Dots + " ");
  EXPECT_EQ(rig.text(5, 13, 55), "Side-2 Artist's Name:   " + Dots + " ");
  EXPECT_EQ(rig.text(8, 8, 14), "Enter a single");
  EXPECT_EQ(rig.text(10, 5, 21), "(Enter only a single ");
  EXPECT_EQ(rig.cursorRow(), 3);
  EXPECT_EQ(rig.cursorColumn(), 37);
  EXPECT_EQ(rig.bg(13, 1), Green) << "the panel stays";
}

TEST(NewLabel, SongTitleScreenNumbersTheLinesOverGreenDots) {
  EntryRig rig;
  // The single space for side 1 brings out the text shown for a missing header, while side 2 has a
  // real name to compare with.
  rig.runFrom(newLabelEntry, " \rBo\ry\r");

  EXPECT_TRUE(rig.program.tapeTitlePending);
  // The placeholder of 21 characters is centred in the 30-column field, with 4 blanks before it
  // and 5 after; 4 more for the gap put "Bo" at column 43.
  EXPECT_EQ(rig.row(1), rowWith(9, "    (no header specified)         Bo"));
  EXPECT_EQ(rig.row(2), rowWith(9, std::string(30, '-') + "    " + std::string(30, '-')));
  EXPECT_TRUE(rig.coloured(1, 1, 80, White, Black));
  for (int line = 1; line <= 16; ++line) {
    const int row = line + 2;
    // Numbers are right-aligned in two columns, so the dash stays in column 4. The dots cover
    // columns 9 to 38 and 43 to 72, the two places where titles are typed.
    EXPECT_EQ(rig.row(row), rowWith(2, (line < 10 ? " " : "") + std::to_string(line) + "-    " +
                                           Dots + "    " + Dots))
        << row;
    EXPECT_TRUE(rig.coloured(row, 2, 3, BrightWhite, Black)) << row;
    EXPECT_TRUE(rig.coloured(row, 9, 30, LightGreen, Black)) << row;
    EXPECT_TRUE(rig.coloured(row, 43, 30, LightGreen, Black)) << row;
  }
  for (int row : {19, 21, 23}) {
    EXPECT_EQ(rig.trimmedRow(row), "") << row;
    EXPECT_EQ(rig.bg(row, 1), Black) << "the green panel has gone";
  }
  EXPECT_EQ(rig.row(22), rowWith(22, "(Press only  Return  for blank line)"));
  // The three runs are 12, 8 and 16 columns, together the 36 of the hint.
  EXPECT_TRUE(rig.coloured(22, 22, 12, White, Black));
  EXPECT_TRUE(rig.coloured(22, 34, 8, Black, White));
  EXPECT_TRUE(rig.coloured(22, 42, 16, White, Black));
  EXPECT_EQ(rig.cursorRow(), 3);
  EXPECT_EQ(rig.cursorColumn(), 9);
}

// Once the line is taken, its echo past the song line's 30 columns is taken back: the rest of the
// row and the rows it wrapped over are as they were, for the next songs to be typed on.
TEST(NewLabel, SongTitleEchoBeyondItsColumnsIsTakenBack) {
  const std::string side1Line1 = letters(31);
  // Columns 43 to 80 hold 38 characters, so "ij" wraps to columns 1 and 2 of row 4, where a line
  // number stands.
  const std::string side2Line1 = std::string(30, 'Q') + "abcdefghij";  // 40: wraps to row 4
  TypedLabel typed;
  typed.side1[1] = side1Line1;
  typed.side2[1] = side2Line1;
  // The first 38 fit on row 18, rows 19 and 20 take 160, and the last two reach row 21.
  typed.side2[16] = std::string(200, 'Z');  // echoes over rows 18-21

  EntryRig typing;  // stopped at line 2 of side 2
  typing.runFrom(newLabelEntry,
                 typed.artistKeys() + side1Line1 + "\r" + repeat("x\r", 15) + side2Line1 + "\r");
  EXPECT_EQ(typing.program.label.side1Titles[1], letters(30));
  // The thirty-first column is the first one past the field, so a blank there shows that the extra
  // letter was removed.
  EXPECT_EQ(typing.text(3, 9, 31), letters(30) + " ");
  EXPECT_EQ(typing.program.label.side2Titles[1], std::string(30, 'Q'));
  EXPECT_EQ(typing.text(3, 43, 38), std::string(30, 'Q') + std::string(8, ' '));
  // The wrapped "ij" covered part of this number, so the text under an echo has to be restored,
  // not merely blanked.
  EXPECT_EQ(typing.text(4, 1, 4), "  2-");
  // The 33 blanks are 29 wiped dots and the gap of 4; side 2's own dots on the same row must
  // survive.
  EXPECT_EQ(typing.text(4, 9, 64), "x" + std::string(33, ' ') + Dots)
      << "dots of a short line wiped";

  // A paste of 200 KB at the first song: the line takes 255 characters and echoes them over
  // rows 3-6. The screen at the second song is the one a short first song leaves.
  EntryRig pasted;
  pasted.type(typed.artistKeys() + "p");  // the paste arrives at the question
  // With the "p" typed just before, this makes 200000 characters. Only the first is held back
  // until the question is asked; the rest is waiting behind it and must not spill into the second
  // song.
  pasted.keys.typeAhead(std::string(200000 - 1, 'p') + "\r");
  pasted.run(newLabelEntry);
  // Thirty characters fill the field exactly and produce no overflow, which makes this run the
  // reference screen for the paste.
  EntryRig shortLine;
  shortLine.runFrom(newLabelEntry, typed.artistKeys() + std::string(30, 'p') + "\r");
  EXPECT_EQ(pasted.program.label.side1Titles[1], std::string(30, 'p'));
  for (int row = 1; row <= ScreenModel::Rows; ++row)
    EXPECT_EQ(pasted.row(row), shortLine.row(row)) << "row " << row;
  EXPECT_EQ(pasted.cursorRow(), 4);
  EXPECT_EQ(pasted.cursorColumn(), 9);

  EntryRig done;
  done.runFrom(newLabelEntry, typed.keys());
  // The finished label is redrawn as a view: the titles are back in their columns and the line
  // numbers are gone.
  EXPECT_EQ(done.row(3), rowWith(9, letters(30) + "    " + std::string(30, 'Q')));
  EXPECT_EQ(done.row(4), rowWith(9, "Red song 2" + std::string(24, ' ') + "Blue song 2"));
  EXPECT_EQ(done.row(18), rowWith(9, "Red song 16" + std::string(23, ' ') + std::string(30, 'Z')));
  // The long last title echoed across this row while it was typed, so an unbroken rule shows that
  // nothing of it is left.
  EXPECT_EQ(done.text(19, 1, 80), [] {
    std::string rule(79, '\xC4');
    rule[40] = '\xC1';
    return rule + " ";
  }());
  EXPECT_EQ(done.trimmedRow(20), "");
  EXPECT_EQ(done.trimmedRow(21), "");
}

TEST(LabelView, DrawsBothColumnsTheRuleAndTheTapeTitleInTheCurrentColours) {
  EntryRig rig;
  LabelRecord label = storedLabel();
  // A blank title on one side must leave its half of the row empty without shifting the other
  // side's title.
  label.side1Titles[5] = " ";
  label.side2Titles[16] = letters(30);
  label.side1Titles[17] = "never shown";
  label.titleLine1 = letters(64);
  label.titleLine2 = "a";
  rig.program.label = label;
  rig.console.setColours(White, Black);
  rig.console.clearScreen();
  rig.console.moveTo(1, 1);
  // Filling the rows first reveals which cells the view writes: a cell it leaves out keeps its
  // "#".
  for (int row = 1; row <= 18; ++row) rig.console.writeLine(std::string(80, '#'));
  rig.console.setColours(Yellow, Blue);
  drawLabelView(rig.program);

  // The view blanks the two heading rows but does not write the artists, which appear on row 1
  // once reviewQuestion has run. Column 80 keeps its "#", as the view writes 79 columns here.
  EXPECT_EQ(rig.row(1), std::string(79, ' ') + "#");
  EXPECT_EQ(rig.row(2), std::string(79, ' ') + "#");
  EXPECT_EQ(rig.row(3),
            rowWith(9, "Left 1" + std::string(28, ' ') + "Right 1").substr(0, 79) + "#");
  EXPECT_EQ(rig.row(7), rowWith(43, "Right 5").substr(0, 79) + "#");
  EXPECT_EQ(rig.text(18, 43, 31), letters(30) + " ");
  EXPECT_TRUE(rig.coloured(3, 1, 79, Yellow, Blue));
  EXPECT_EQ(rig.text(19, 1, 41), std::string(40, '\xC4') + "\xC1");
  // Sixty-four characters centred on 41 start at 41 - 32 = 9. The single letter starts at 40.5,
  // which rounds to the even 40.
  EXPECT_EQ(rig.row(20), rowWith(9, letters(64)));
  EXPECT_EQ(rig.row(21), rowWith(40, "a"));
  for (int row = 1; row <= 21; ++row)
    EXPECT_EQ(rig.row(row).find("never"), std::string::npos) << row;
}

TEST(Review, FirstCharacterDecidesAndAnythingElseAsksAgain) {
  struct Case {
    const char* keys;
    Step next;
    int refusals;
  };
  // Blanks before the letter are passed over and "No way" counts as a no. The last case is refused
  // for "x" and for "2" before "N" is taken.
  const Case cases[] = {
      {"y\r", Exit::LabelAccepted, 0},  {"Yes\r", Exit::LabelAccepted, 0},
      {" Y\r", Exit::LabelAccepted, 0}, {"n\r", sideQuestion, 0},
      {"No way\r", sideQuestion, 0},    {"\ry\r", Exit::LabelAccepted, 1},
      {"x\r2\rN\r", sideQuestion, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.keys + "'");
    EntryRig rig;
    rig.showRecalled();
    rig.type(c.keys);
    // The step is called directly, so refusals have to be handled inside this one call and it
    // returns only with a real answer.
    EXPECT_TRUE(reviewQuestion(rig.program) == c.next);
    EXPECT_EQ(rig.keys.left(), 0u);
    std::vector<Tone> tones;
    // One full alert is expected per refusal, in sequence, so both a missing and an extra one fail
    // the comparison.
    for (int i = 0; i < c.refusals; ++i)
      tones.insert(tones.end(), AlertTones.begin(), AlertTones.end());
    EXPECT_EQ(rig.speaker.tones, tones);
    EXPECT_EQ(rig.row(1), rowWith(9, "Left" + std::string(30, ' ') + "Right"));
    EXPECT_EQ(rig.row(22), std::string(79, '\xC4') + " ");
    EXPECT_EQ(rig.text(23, 22, 35), ReviewPrompt);
    EXPECT_TRUE(rig.coloured(23, 22, 35, Yellow, Black));
  }
}

TEST(Review, SideQuestionTakesTheFirstCharacterAndIgnoresOtherSidesSilently) {
  struct Case {
    const char* answer;
    int side;  // 0: back to the review without corrections
  };
  // Letters work like digits, and what follows the first character is ignored, so "12" means side
  // 1. "-1" begins with neither and goes back to the review.
  const Case cases[] = {
      {"1", 1}, {"a", 1}, {"A", 1}, {"12", 1}, {"1x", 1}, {"2", 2}, {"b", 2},
      {"B", 2}, {"0", 0}, {"3", 0}, {"9", 0},  {"x", 0},  {"", 0},  {"-1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    EntryRig rig;
    rig.showRecalled();
    rig.console.moveTo(23, 80);
    rig.console.writeText("o");  // the end of a long review answer
    rig.type(std::string(c.answer) + "\r" + (c.side ? "X\r" + repeat("\r", 15) : ""));
    EXPECT_TRUE(sideQuestion(rig.program) == Step(reviewQuestion));
    EXPECT_EQ(rig.keys.left(), 0u);
    // Unlike the review question, a wrong side is not refused with a tone; it just means no
    // corrections.
    EXPECT_TRUE(rig.speaker.tones.empty());
    EXPECT_EQ(rig.program.label.side1Titles[1], c.side == 1 ? "X" : "Left 1");
    EXPECT_EQ(rig.program.label.side2Titles[1], c.side == 2 ? "X" : "Right 1");
    if (c.side == 0) {
      // The whole row is compared, so the "o" left at column 80 must have been wiped before the
      // question was written.
      EXPECT_EQ(rig.row(23),
                rowWith(22, "Corrections to which side?  (1 or 2)  " + std::string(c.answer)));
      EXPECT_TRUE(rig.coloured(23, 22, 38, White, Black));
    }
  }
}

TEST(Corrections, ScreenShowsCurrentTitlesAndTheArrowAtTheLineBeingTyped) {
  EntryRig rig;
  LabelRecord label = storedLabel();
  // A title that fills its 30 columns shows that the longest one still leaves a gap before the
  // dots at column 46.
  label.side2Titles[16] = letters(30);
  rig.showRecalled(label);
  rig.runFrom(sideQuestion, "2\rNew\rAb");

  EXPECT_EQ(rig.row(1),
            rowWith(6, "Current Song Titles" + std::string(21, ' ') + "Updated Song Titles"));
  EXPECT_TRUE(rig.coloured(1, 6, 19, BrightWhite, Black));
  EXPECT_TRUE(rig.coloured(1, 46, 19, Yellow, Black));
  EXPECT_EQ(
      rig.row(23),
      rowWith(2, "Editing side- 2    space bar  = erase title.    Return  = keep same title."));
  EXPECT_TRUE(rig.coloured(23, 2, 18, White, Black));
  EXPECT_TRUE(rig.coloured(23, 20, 11, Black, White));
  EXPECT_TRUE(rig.coloured(23, 31, 18, White, Black));
  EXPECT_TRUE(rig.coloured(23, 49, 8, Black, White));
  EXPECT_TRUE(rig.coloured(23, 57, 19, White, Black));

  // Line 1 answered: arrow and echo wiped, the line as it now stands in yellow.
  EXPECT_EQ(rig.row(3), rowWith(2, " 1- Right 1" + std::string(33, ' ') + "New"));
  EXPECT_TRUE(rig.coloured(3, 2, 10, White, Black));
  EXPECT_TRUE(rig.coloured(3, 46, 3, Yellow, Black));
  // Line 2 being typed: the arrow over columns 37-44 points at the dots, the answer in
  // bright white over them.
  EXPECT_EQ(rig.row(4), rowWith(2, " 2- Right 2" + std::string(24, ' ') + std::string(7, '\xC4') +
                                       "\x10 Ab" + Dots.substr(2)));
  EXPECT_TRUE(rig.coloured(4, 37, 9, Yellow, Black));
  EXPECT_TRUE(rig.coloured(4, 46, 2, BrightWhite, Black));
  EXPECT_TRUE(rig.coloured(4, 48, 28, White, Black));
  EXPECT_EQ(rig.row(18), rowWith(2, "16- " + letters(30) + std::string(10, ' ') + Dots));
  EXPECT_EQ(rig.cursorRow(), 4);
  EXPECT_EQ(rig.cursorColumn(), 48);
  // The record changes only when all 16 lines are done.
  EXPECT_EQ(rig.program.label.side2Titles[1], "Right 1");
  // The flag is already set by the first typed title, although the record itself still holds the
  // old one.
  EXPECT_TRUE(rig.program.tapeTitlePending);
}

TEST(Corrections, EachAnswerKeepsBlanksOrReplacesTheLine) {
  struct Case {
    int side;
    const char* typed;
    const char* stored;
    bool pending;
  };
  // Only Return alone keeps a line and leaves the flag clear. Typing the very same title counts as
  // a change, since what matters is that something was typed, not whether the text differs.
  const Case cases[] = {
      {1, "", "Left 1", false},
      {2, "", "Right 1", false},
      {1, " ", " ", true},
      {2, "  ", "  ", true},
      {1, "Left 1", "Left 1", true},
      {2, "Other", "Other", true},
      {1, " padded ", " padded ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("side ") + std::to_string(c.side) + " answer '" + c.typed + "'");
    EntryRig rig;
    rig.showRecalled();
    const Step next = rig.runEntry(
        sideQuestion, std::to_string(c.side) + "\r" + c.typed + "\r" + repeat("\r", 15));
    EXPECT_FALSE(next) << "back at the review question";
    const LabelRecord before = storedLabel();
    LabelRecord expected = before;
    expected.titles(c.side)[1] = c.stored;
    // The whole record is compared, so a change to another line, the other side or the artists
    // would also fail.
    EXPECT_EQ(rig.program.label, expected);
    EXPECT_EQ(rig.program.tapeTitlePending, c.pending);
    // The label view again, with the review question under it.
    std::string shown = c.stored;
    shown.resize(30, ' ');
    EXPECT_EQ(rig.text(3, c.side == 1 ? 9 : 43, 30), shown);
    EXPECT_EQ(rig.text(1, 1, 19), std::string(8, ' ') + "Left" + std::string(7, ' '));
    EXPECT_EQ(rig.text(23, 22, 35), ReviewPrompt);
  }
}

TEST(Corrections, EveryLineIsVisitedAndWrittenBackAtTheEnd) {
  EntryRig rig;
  rig.showRecalled();
  std::string keys = "1\r";
  // Every line gets its own text, so a title stored under the wrong number would be noticed.
  for (int i = 1; i <= 16; ++i) keys += "New " + std::to_string(i) + "\r";
  rig.runFrom(sideQuestion, keys);
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(rig.program.label.side1Titles[static_cast<std::size_t>(i)],
              "New " + std::to_string(i));
    EXPECT_EQ(rig.program.label.side2Titles[static_cast<std::size_t>(i)],
              "Right " + std::to_string(i));
  }
  EXPECT_EQ(rig.program.label.side1Titles[17], "Left 17");
  EXPECT_EQ(rig.row(18), rowWith(9, "New 16" + std::string(28, ' ') + "Right 16"));
  // Eight characters centred on column 41 start at 41 - 4 = 37.
  EXPECT_EQ(rig.row(20), rowWith(37, "Old tape"));
  EXPECT_EQ(rig.text(23, 22, 35), ReviewPrompt);
}

TEST(TapeTitle, EntryScreenOffersTwoDottedLines) {
  EntryRig rig;
  LabelRecord label = storedLabel();
  // The old second line is as long as the field allows, so any part of it that is not covered by
  // dots would show.
  label.titleLine2 = letters(64);
  rig.showRecalled(label);
  resetPromptRows(rig.console);
  rig.runFrom(tapeTitleEntry, "Ab");

  // The prompt takes 12 columns and the field the next 64, columns 13 to 76; "Ab" covers the first
  // two dots.
  EXPECT_EQ(rig.row(20), rowWith(1, "TitleLine1: Ab" + std::string(62, '\xFA')));
  EXPECT_EQ(rig.row(21), rowWith(1, "TitleLine2: " + std::string(64, '\xFA')));
  EXPECT_EQ(rig.row(22), std::string(79, '\xC4') + " ");
  EXPECT_EQ(rig.row(23), rowWith(18, TapeTitlePrompt));
  EXPECT_TRUE(rig.coloured(20, 1, 80, White, Black));
  EXPECT_EQ(rig.text(18, 9, 8), "Left 16 ") << "the label view stays above";
}

TEST(TapeTitle, LinesAreStoredAndCentredUnderTheSongLists) {
  struct Case {
    std::string typed1, typed2, stored1, stored2;
    int column1, column2;
  };
  // An empty answer is stored as one space and centred like any other text. "abcde" starts at
  // 38.5, so column 38; "  two  " keeps its blanks, counts as 7 characters and starts at 37.5, so
  // column 38 as well.
  const Case cases[] = {
      {"", "", " ", " ", 40, 40},
      {"Hi", "", "Hi", " ", 40, 40},
      {"abc", "abcde", "abc", "abcde", 40, 38},
      {"  two  ", " ", "  two  ", " ", 38, 40},
      {letters(64), "x", letters(64), "x", 9, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed '" + c.typed1 + "', '" + c.typed2 + "'");
    EntryRig rig;
    rig.showRecalled();
    resetPromptRows(rig.console);
    // Set beforehand so that the check after the call proves the flag was cleared, not that it had
    // been clear from the start.
    rig.program.tapeTitlePending = true;
    rig.type(c.typed1 + "\r" + c.typed2 + "\r");
    EXPECT_TRUE(tapeTitleEntry(rig.program) == Step(Exit::TapeTitleTaken));
    EXPECT_EQ(rig.program.label.titleLine1, c.stored1);
    EXPECT_EQ(rig.program.label.titleLine2, c.stored2);
    EXPECT_FALSE(rig.program.tapeTitlePending);
    EXPECT_EQ(rig.row(20), rowWith(c.column1, c.stored1));
    EXPECT_EQ(rig.row(21), rowWith(c.column2, c.stored2));
    EXPECT_EQ(rig.row(23), rowWith(18, TapeTitlePrompt)) << "stays for the save question";
    EXPECT_EQ(rig.program.label.side1Titles, storedLabel().side1Titles);
  }
}

// Over-long answers keep their first characters, on every screen that takes typed text.
TEST(EntryLimits, AnswersAreCutToTheirFields) {
  struct Case {
    const char* what;
    Step start;
    // The typed text is placed among the answers that lead to its field, and stored picks that
    // field out of the record. The lambdas capture nothing, so they convert to plain function
    // pointers.
    std::string (*keys)(const std::string& typed);
    std::size_t typed;
    std::string (*stored)(const LabelRecord&);
    std::size_t kept;
  };
  const Case cases[] = {
      {"side-1 artist", newLabelEntry, [](const std::string& t) { return t + "\rB\r"; }, 31,
       [](const LabelRecord& l) { return l.side1Artist; }, 30},
      {"side-2 artist", newLabelEntry, [](const std::string& t) { return "A\r" + t + "\r"; }, 200,
       [](const LabelRecord& l) { return l.side2Artist; }, 30},
      {"song title, side 1", newLabelEntry,
       [](const std::string& t) { return "A\rB\ry\r" + t + "\r"; }, 31,
       [](const LabelRecord& l) { return l.side1Titles[1]; }, 30},
      {"song title, side 2", newLabelEntry,
       [](const std::string& t) { return "A\rB\ry\r" + repeat("\r", 16) + t + "\r"; }, 31,
       [](const LabelRecord& l) { return l.side2Titles[1]; }, 30},
      {"correction", sideQuestion,
       [](const std::string& t) { return "2\r\r" + t + "\r" + repeat("\r", 14); }, 40,
       [](const LabelRecord& l) { return l.side2Titles[2]; }, 30},
      {"tape title, line 1", tapeTitleEntry, [](const std::string& t) { return t + "\r\r"; }, 70,
       [](const LabelRecord& l) { return l.titleLine1; }, 64},
      {"tape title, line 2", tapeTitleEntry, [](const std::string& t) { return "\r" + t + "\r"; },
       65, [](const LabelRecord& l) { return l.titleLine2; }, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryRig rig;
    rig.showRecalled();
    rig.runEntry(c.start, c.keys(letters(c.typed)));
    // Characters beyond the limit must be used up with their own answer; if they stayed queued
    // they would be read as the next one.
    EXPECT_EQ(rig.keys.left(), 0u);
    EXPECT_EQ(c.stored(rig.program.label), letters(c.kept));
  }
}

TEST(EntryLimits, SeventyCharacterTapeTitleIsShownFromColumnNineWithNoEchoLeft) {
  EntryRig rig;
  rig.showRecalled();
  // Typing starts at column 13, so 68 characters end exactly at column 80 and the other two of the
  // first line wrap onto row 21, where the second line is asked for.
  rig.type(letters(70) + "\r" + letters(68) + "\r");
  tapeTitleEntry(rig.program);
  EXPECT_EQ(rig.row(20), rowWith(9, letters(64)));
  EXPECT_EQ(rig.row(21), rowWith(9, letters(64)));
}

// "/" means something only as the whole side-1 artist answer, and as a whole correction.
TEST(EntrySlash, OnlyTheWholeAnswerCounts) {
  struct Case {
    const char* what;
    Step start;
    std::string keys;
    std::string (*field)(const LabelRecord&);
    std::string stored;
    Step next;  // empty: still in label entry
  };
  // Each case changes one thing about the answer: a blank before the slash, a second character, or
  // another prompt. When the artist slash leaves for the menu, the recalled name "Left" stays; a
  // lone slash as a correction stores one space.
  const Case cases[] = {
      {"side-1 artist '/' leaves for the menu", newLabelEntry, "/\r",
       [](const LabelRecord& l) { return l.side1Artist; }, "Left", Exit::BackToMenu},
      {"side-1 artist ' /'",
       newLabelEntry,
       " /\r",
       [](const LabelRecord& l) { return l.side1Artist; },
       " /",
       {}},
      {"side-1 artist '//'",
       newLabelEntry,
       "//\r",
       [](const LabelRecord& l) { return l.side1Artist; },
       "//",
       {}},
      {"side-2 artist '/'",
       newLabelEntry,
       "A\r/\r",
       [](const LabelRecord& l) { return l.side2Artist; },
       "/",
       {}},
      {"song title '/'",
       newLabelEntry,
       "A\rB\ry\r/\r",
       [](const LabelRecord& l) { return l.side1Titles[1]; },
       "/",
       {}},
      {"correction '/' blanks the line",
       sideQuestion,
       "1\r/\r" + repeat("\r", 15),
       [](const LabelRecord& l) { return l.side1Titles[1]; },
       " ",
       {}},
      {"correction ' /'",
       sideQuestion,
       "1\r /\r" + repeat("\r", 15),
       [](const LabelRecord& l) { return l.side1Titles[1]; },
       " /",
       {}},
      {"correction '/x'",
       sideQuestion,
       "1\r/x\r" + repeat("\r", 15),
       [](const LabelRecord& l) { return l.side1Titles[1]; },
       "/x",
       {}},
      {"tape title '/'", tapeTitleEntry, "/\r\r", [](const LabelRecord& l) { return l.titleLine1; },
       "/", Exit::TapeTitleTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryRig rig;
    rig.showRecalled();
    // For most cases the expected step is empty, meaning the keys ran out at a later prompt. Two
    // of them leave label entry, one for the menu and one with the tape title taken.
    EXPECT_TRUE(rig.runEntry(c.start, c.keys) == c.next);
    EXPECT_EQ(rig.keys.left(), 0u);
    EXPECT_EQ(c.field(rig.program.label), c.stored);
  }
}

TEST(EntrySlash, SideOneArtistSlashReturnsToTheOptionsMenu) {
  EntryRig rig;
  rig.runFrom(newLabelEntry, "/\r");
  EXPECT_TRUE(rig.atOptionsMenu()) << rig.dump();
  // The flag is set when a new label is begun, and leaving by the slash does not take it back.
  EXPECT_TRUE(rig.program.tapeTitlePending);
  EXPECT_TRUE(rig.speaker.tones.empty());
}

// The flag through sequences of screens. A "recall" step loads a stored label the way a recall
// does: every field replaced, the flag left alone.
TEST(TapeTitlePending, FollowsNewLabelsCorrectionsAndTheTapeTitle) {
  struct Phase {
    bool recall;
    Step start;
    std::string keys;
    bool pendingAfter;
    Step next;  // empty: waiting inside label entry
  };
  struct Sequence {
    const char* name;
    bool pendingAtStart;
    std::vector<Phase> phases;
  };
  const std::string label = TypedLabel().keys();
  // Sixteen Returns keep each line of one side, which is a complete pass through the corrections
  // without a change.
  const std::string keepAll = repeat("\r", 16);
  const Sequence sequences[] = {
      {"a new label sets it", false, {{false, newLabelEntry, label, true, {}}}},
      {"the side-1 slash leaves it set, so the next recalled label asks for its title",
       false,
       {{false, newLabelEntry, "/\r", true, Exit::BackToMenu},
        {true, reviewQuestion, "y\r", true, Exit::LabelAccepted}}},
      {"the tape title clears it",
       false,
       {{false, newLabelEntry, label + "y\r", true, Exit::LabelAccepted},
        {false, tapeTitleEntry, "Tape\r\r", false, Exit::TapeTitleTaken}}},
      {"a new label after a finished one sets it again",
       true,
       {{false, tapeTitleEntry, "Tape\r\r", false, Exit::TapeTitleTaken},
        {false, newLabelEntry, "A\rB\ry\r", true, {}}}},
      {"a recall leaves it clear",
       false,
       {{true, reviewQuestion, "y\r", false, Exit::LabelAccepted}}},
      {"a recall leaves it set", true, {{true, reviewQuestion, "y\r", true, Exit::LabelAccepted}}},
      {"Return on every line keeps it clear",
       false,
       {{true, reviewQuestion, "n\r1\r" + keepAll + "y\r", false, Exit::LabelAccepted}}},
      {"a side other than 1 or 2 keeps it clear",
       false,
       {{true, reviewQuestion, "n\r3\rn\r\ry\r", false, Exit::LabelAccepted}}},
      {"one blank correction sets it, the tape title clears it",
       false,
       {{true, reviewQuestion, "n\r2\r" + repeat("\r", 15) + " \ry\r", true, Exit::LabelAccepted},
        {false, tapeTitleEntry, "New\r\r", false, Exit::TapeTitleTaken}}},
      {"the same title typed again sets it",
       false,
       {{true, reviewQuestion, "N\rA\rLeft 1\r" + repeat("\r", 15) + "Y\r", true,
         Exit::LabelAccepted}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    // One rig serves all phases of a sequence, so the flag and the label carry over from phase to
    // phase.
    EntryRig rig;
    rig.program.tapeTitlePending = s.pendingAtStart;
    int phase = 0;
    for (const Phase& p : s.phases) {
      SCOPED_TRACE("phase " + std::to_string(++phase));
      if (p.recall) rig.showRecalled();
      EXPECT_TRUE(rig.runEntry(p.start, p.keys) == p.next);
      // Checked after each phase, since a leftover key would otherwise answer a prompt of the next
      // one.
      EXPECT_EQ(rig.keys.left(), 0u);
      EXPECT_EQ(rig.program.tapeTitlePending, p.pendingAfter);
    }
  }
}

// The review's "Y" asks for the tape title first only while it is pending, then prints.
TEST(TapeTitlePending, DecidesWhetherAnAcceptedLabelAsksForItsTapeTitle) {
  EntryRig typed;
  // The "y" after the typed label accepts it at the review. Its title is still pending, so the
  // program must now be waiting on the tape-title screen.
  typed.runFrom(newLabelEntry, TypedLabel().keys() + "y\r");
  EXPECT_EQ(typed.row(23), rowWith(18, TapeTitlePrompt)) << typed.dump();

  // A new rig starts with the flag clear and showRecalled does not set it, so accepting this label
  // must pass the title screen by and keep the old title.
  EntryRig recalled;
  recalled.showRecalled();
  recalled.runFrom(reviewQuestion, "y\r");
  EXPECT_EQ(recalled.row(23).find(TapeTitlePrompt), std::string::npos) << recalled.dump();
  EXPECT_EQ(recalled.program.label.titleLine1, "Old tape");
}

// A key pressed while a screen is drawn never answers the prompt that follows: one "n" typed
// ahead of any one prompt, from the first artist to the second tape-title line, changes nothing.
TEST(EntryPrompts, KeysTypedAheadOfAnyPromptAreDiscarded) {
  std::vector<std::string> answers = {"Ann", "Bo", "?", "y"};  // "?" repeats the confirmation
  for (int i = 1; i <= 32; ++i) answers.push_back("Song " + std::to_string(i));
  answers.insert(answers.end(), {"x", "n", "2"});  // "x" repeats the review
  // These answer the corrections for side 2, chosen just before with "n" and "2"; only its third
  // line is changed.
  for (int i = 1; i <= 16; ++i) answers.push_back(i == 3 ? "Fixed" : "");
  answers.insert(answers.end(), {"y", "Tape", "Two"});

  struct Result {
    bool saveAsked = false;
    LabelRecord label;
    bool pending = true;
    std::size_t tones = 0;
  };
  const auto typeAheadOf = [&](std::size_t prompt) {
    EntryRig rig;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      // Queued just before answer number prompt, so it is waiting when that prompt comes up. An
      // "n" would do harm if it were read: it rejects the names or the label, or becomes part of a
      // title.
      if (i == prompt) rig.keys.typeAhead("n");
      rig.type(answers[i] + "\r");
    }
    Result r;
    try {
      // The loop stops at the save question without running it. resolved turns what a screen
      // returns into the next step to run, so exits of label entry are followed too.
      Step s = newLabelEntry;
      while (s && !(s == Step(saveQuestion))) s = resolved(s(rig.program), rig.program);
      r.saveAsked = s == Step(saveQuestion);
    } catch (const KeysRanOut&) {
    }
    // Copied even when the keys ran out early, so a failed run still has its label and tones to
    // compare.
    r.label = rig.program.label;
    r.pending = rig.program.tapeTitlePending;
    r.tones = rig.speaker.tones.size();
    return r;
  };

  // An index past the last answer matches no prompt, so this run has no extra key and is the
  // reference for the others.
  const Result plain = typeAheadOf(answers.size());
  ASSERT_TRUE(plain.saveAsked);
  EXPECT_EQ(plain.label.side2Titles[3], "Fixed");
  EXPECT_EQ(plain.label.titleLine2, "Two");
  // Two answers are refused, the "?" at the confirmation and the "x" at the review, and each alert
  // is two tones.
  EXPECT_EQ(plain.tones, 4u);
  for (std::size_t prompt = 0; prompt < answers.size(); ++prompt) {
    SCOPED_TRACE("ahead of answer " + std::to_string(prompt) + " '" + answers[prompt] + "'");
    const Result r = typeAheadOf(prompt);
    EXPECT_TRUE(r.saveAsked);
    EXPECT_TRUE(r.label == plain.label);
    EXPECT_EQ(r.pending, plain.pending);
    // A stray key could be refused and the question asked again with the label still coming out
    // right; the count of tones would give that away.
    EXPECT_EQ(r.tones, plain.tones);
  }
}

}  // namespace
}  // namespace vorlix::test

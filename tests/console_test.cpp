// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "console/ScreenModel.h"
#include "console/ScreenRoutines.h"
#include "support/Rig.h"
#include "text/Cp437.h"
#include "text/Cp437StandIns.h"
#include "text/Utf8.h"

namespace vorlix::test {
namespace {

// Joins columns 1 to 80 of a row and strips spaces from the right only, so a blank row gives ""
// and leading spaces still count in comparisons. It takes any ScreenModel: a bare one, a kept
// display frame or a console's own screen.
std::string rowText(const ScreenModel& s, int row) {
  std::string out;
  for (int c = 1; c <= 80; ++c) out += static_cast<char>(s.cell(row, c).ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One table row: act runs on a fresh model, then the cursor must stand at row and column, both
// counted from 1. act is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct CursorCase {
  const char* name;
  void (*act)(ScreenModel&);
  int row;
  int column;
};

TEST(ScreenModel, CursorFollowsTheWritingRules) {
  const CursorCase cases[] = {
      {"text moves the cursor behind it", [](ScreenModel& s) { s.writeText("abc"); }, 1, 4},
      {"a line end goes to column 1 of the next row", [](ScreenModel& s) { s.writeLine("abc"); }, 2,
       1},
      {"80 characters end the line once", [](ScreenModel& s) { s.writeLine(std::string(80, 'x')); },
       2, 1},
      {"81 characters wrap and then end the line",
       [](ScreenModel& s) { s.writeLine(std::string(81, 'x')); }, 3, 1},
      {"text ending at column 80 waits there",
       [](ScreenModel& s) {
         // a, b and c fill columns 78, 79 and 80. The cursor then still reports 80, not 81 and not
         // the next row: the wrap is held back until more text comes. That is also why 80
         // characters plus a line end move down one row and not two.
         s.moveTo(5, 78);
         s.writeText("abc");
       },
       5, 80},
      {"the next text after column 80 starts the next row",
       [](ScreenModel& s) {
         // "a" fills column 80 and "b" forces the wrap to row 6, column 1, which leaves the cursor
         // at column 2.
         s.moveTo(5, 80);
         s.writeText("ab");
       },
       6, 2},
      {"tabTo pads to the column",
       [](ScreenModel& s) {
         s.writeText("ab");
         s.tabTo(10);
       },
       1, 10},
      {"tabTo below 1 counts as 1", [](ScreenModel& s) { s.tabTo(-4); }, 1, 1},
      {"tabTo past the column ends the line first",
       [](ScreenModel& s) {
         // Column 20 is already past 5, so the line ends first and row 4 is padded from column 1
         // to column 5.
         s.moveTo(3, 20);
         s.tabTo(5);
       },
       4, 5},
      {"tabTo the current column writes nothing",
       [](ScreenModel& s) {
         s.moveTo(3, 20);
         s.tabTo(20);
       },
       3, 20},
      {"tabTo after column 80 was written goes to the next row",
       [](ScreenModel& s) {
         // The cursor reports column 80 both before and after "z" is written, yet tabTo(80) must
         // not treat the two alike. With column 80 already filled it moves on to row 4 and pads
         // there.
         s.moveTo(3, 80);
         s.writeText("z");
         s.tabTo(80);
       },
       4, 80},
      {"a line end on row 24 scrolls and stays on row 24",
       [](ScreenModel& s) {
         s.moveTo(24, 1);
         s.writeLine("x");
       },
       24, 1},
      {"row 25 never scrolls",
       [](ScreenModel& s) {
         s.moveTo(25, 1);
         s.writeLine("x");
       },
       25, 1},
      {"moveTo is kept inside the screen", [](ScreenModel& s) { s.moveTo(99, -3); }, 25, 1},
  };
  for (const auto& c : cases) {
    ScreenModel s;
    c.act(s);
    EXPECT_EQ(s.cursorRow(), c.row) << c.name;
    EXPECT_EQ(s.cursorColumn(), c.column) << c.name;
  }
}

// Row 25 lies outside the scrolled region: a line end on row 24 shifts rows 2 to 24 up by one,
// drops row 1 and leaves "status" where it was.
TEST(ScreenModel, ScrollingMovesRowsOneToTwentyFourOnly) {
  ScreenModel s;
  s.moveTo(1, 1);
  s.writeText("top");
  s.moveTo(24, 1);
  s.writeText("bottom");
  s.moveTo(25, 1);
  s.writeText("status");
  s.setColours(Yellow, Blue);
  s.moveTo(24, 1);
  // "bottom!" overwrites "bottom" from column 1, and its line end then scrolls it to row 23. The
  // colours were changed just before, so the fresh row 24 can be told from the older cells by its
  // blue background.
  s.writeLine("bottom!");
  EXPECT_EQ(rowText(s, 1), "");
  EXPECT_EQ(rowText(s, 23), "bottom!");
  EXPECT_EQ(rowText(s, 24), "");
  EXPECT_EQ(s.cell(24, 1).bg, Blue);  // the new row takes the current background
  EXPECT_EQ(rowText(s, 25), "status");
}

TEST(ScreenModel, WrittenCellsCarryTheColoursInForce) {
  ScreenModel s;
  s.setColours(Yellow, Red);
  s.writeText("a");
  s.setForeground(LightGreen);
  s.writeText("b");
  // The foreground takes effect while the background stays Red, so a background of 12 must neither
  // reach the cell nor spoil the rest of the call.
  s.setColours(BrightWhite, 12);  // backgrounds have 8 colours
  s.writeText("c");
  EXPECT_EQ(s.cell(1, 1), (Cell{'a', Yellow, Red}));
  EXPECT_EQ(s.cell(1, 2), (Cell{'b', LightGreen, Red}));
  EXPECT_EQ(s.cell(1, 3), (Cell{'c', BrightWhite, Red}));
  s.setColours(White, Blue);
  s.clearScreen();
  // The last cell of row 25 is looked at because clearing, unlike scrolling, covers the bottom row
  // too, in the colours now in force.
  EXPECT_EQ(s.cell(25, 80), (Cell{' ', White, Blue}));
  EXPECT_EQ(s.cursorRow(), 1);
}

// FirstCharacter looks at the first character alone, in either case, so "Nope" is No. WholeAnswer
// wants exactly one letter, so "Nope" is Neither. "1y" is Neither under both: no later character
// is searched for a letter.
TEST(Questions, EachAnswerRuleTakesItsAnswers) {
  struct Case {
    const char* typed;
    Answer firstCharacter;
    Answer wholeAnswer;
  };
  const Case cases[] = {
      {"y", Answer::Yes, Answer::Yes},          {"N", Answer::No, Answer::No},
      {"yes", Answer::Yes, Answer::Neither},    {"Nope", Answer::No, Answer::Neither},
      {"", Answer::Neither, Answer::Neither},   {"x", Answer::Neither, Answer::Neither},
      {"1y", Answer::Neither, Answer::Neither},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answerOf(c.typed, AnswerRule::FirstCharacter), c.firstCharacter) << c.typed;
    EXPECT_EQ(answerOf(c.typed, AnswerRule::WholeAnswer), c.wholeAnswer) << c.typed;
  }
}

TEST(ScreenModel, RowCellsRefusesARowOffTheScreen) {
  const ScreenModel s;
  // Rows count from 1 but the returned cells are indexed from 0, so [79] is column 80.
  EXPECT_EQ(s.rowCells(25)[79], (Cell{}));
  for (int row : {0, 26, -1}) EXPECT_THROW((void)s.rowCells(row), std::out_of_range) << row;
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  // A full round trip also proves that no two bytes from 32 up share a Unicode character, since
  // one of them would come back as the other.
  for (int b = 32; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(cp437ToUtf8("\x10\xFA\xDB\xDC\xC4\xB3\xC9"), "►·█▄─│╔");
  EXPECT_EQ(cp437ToUnicode(16), U'►');
  // A hex escape runs on for as long as hex digits follow. "\x94" may stand directly before
  // "rhead" only because r is not one.
  EXPECT_EQ(utf8ToCp437("Motörhead ½"), "Mot\x94rhead \xAB");
  EXPECT_FALSE(utf8ToCp437("€"));     // not in code page 437
  EXPECT_FALSE(utf8ToCp437("\xC3"));  // cut short
}

// Each character's stand-ins for a character set without it: printable ASCII, ASCII for itself;
// the last of each row of sixteen, so a row out of step shows.
TEST(Cp437, StandInsAreAsciiAndVt100LineDrawing) {
  const std::string_view vt100 = "`afghjklmnopqrstuvwxyz{|}~+,-.0";
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char ascii = cp437ToAscii(byte);
    EXPECT_TRUE(ascii >= 32 && ascii < 127) << b;
    if (b >= 32 && b < 127) {
      EXPECT_EQ(ascii, static_cast<char>(b)) << b;
    }
    if (const char drawing = cp437ToLineDrawing(byte)) {
      EXPECT_NE(vt100.find(drawing), std::string_view::npos) << b;
    }
  }
  const std::pair<std::uint8_t, char> lastOfRows[] = {
      {0x0F, '*'}, {0x1F, 'v'}, {0x8F, 'A'}, {0x9F, 'f'}, {0xAF, '>'},
      {0xBF, '+'}, {0xCD, '='}, {0xDB, '#'}, {0xEF, 'n'}, {0xFF, ' '},
  };
  // The byte is printed as an int, since a uint8_t would go into the message as a raw character.
  for (const auto& [byte, ascii] : lastOfRows) EXPECT_EQ(cp437ToAscii(byte), ascii) << int(byte);
  EXPECT_EQ(cp437ToLineDrawing(0xC9), 'l') << "╔ as a corner";
  EXPECT_EQ(cp437ToLineDrawing('A'), 0);
}

// A character has one UTF-8 form: the shorter one.
TEST(Utf8, OnlyTheStandardFormsAreUtf8) {
  const char* const notUtf8[] = {
      "\xC0\x80",          // NUL, overlong
      "\xC1\x81",          // A, overlong
      "\xE0\x80\xAF",      // "/", overlong
      "\xF0\x80\x80\xAF",  // "/", overlong in four bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\x80",              // a continuation byte alone
      "\xE2\x96",          // cut short
  };
  for (const char* bytes : notUtf8) {
    EXPECT_FALSE(utf8ToCp437(bytes)) << bytes;
    EXPECT_FALSE(decodeUtf8(bytes)) << bytes;
    EXPECT_EQ(shownAsCp437(std::string("x") + bytes), "x" + std::string(std::strlen(bytes), '?'));
  }
  // The accepted side of the same limits: 0x80, 0x800 and 0x10000 are the first values that need
  // two, three and four bytes, and 0x10FFFF is the last code point there is.
  EXPECT_EQ(decodeUtf8("A\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
            (std::u32string{U'A', 0x80, 0x800, 0x10000, 0x10FFFF}));
}

// Typed lines, through the whole console.
class LineInput : public ::testing::Test {
 protected:
  // The keys are queued before readField runs, so typed must hold all that the read will use,
  // including the final "\r" and a second line where the first one is refused.
  std::string field(std::string_view typed) {
    rig.type(typed);
    return rig.console.readField("? ");
  }
  Rig rig;
};

// All cases share one rig, so each must use up its keys exactly or the next would start with
// leftovers. Quotes count only at the start of the field: a"b keeps its quote, while an opening
// quote without a partner is dropped. Backspace on an empty line does nothing, and Escape throws
// away what was typed so far.
TEST_F(LineInput, ReadFieldTrimsAndUnquotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"  hello  \r", "hello"},
      {"\"  quoted, kept  \"\r", "  quoted, kept  "},
      {"\"open quote\r", "open quote"},
      {"a\"b\r", "a\"b"},
      {"\r", ""},
      {"abc\b\bx\r", "ax"},
      {"\b\b\bok\r", "ok"},
      {"gone\x1bkept\r", "kept"},
      {"\"a\",b\r\"ok\"\r", "ok"},  // a comma after the closing quote asks again
  };
  for (const auto& [typed, value] : cases) EXPECT_EQ(field(typed), value) << typed;
}

TEST_F(LineInput, ACommaOutsideQuotesAsksAgain) {
  rig.console.moveTo(5, 1);
  // The unquoted comma refuses the whole line, and the prompt is written again below the message.
  // In the second line the quotes protect the comma; they are echoed on the screen but are not
  // part of the value.
  EXPECT_EQ(field("1,2\r\"1,2\"\r"), "1,2");
  EXPECT_EQ(rig.trimmedRow(5), "? 1,2");
  EXPECT_EQ(rig.trimmedRow(6), "Redo from start");
  EXPECT_EQ(rig.trimmedRow(7), "? \"1,2\"");
  EXPECT_EQ(rig.cursorRow(), 8);
}

// Unlike readField, readLine does no trimming, unquoting or comma check. F1 and Left carry no
// character and so leave nothing in the line.
TEST_F(LineInput, ReadLineKeepsEverythingAndIgnoresKeysWithoutCharacters) {
  rig.type("  a, \"b\" " + key::F1 + key::Left + "\r");
  EXPECT_EQ(rig.console.readLine(""), "  a, \"b\" ");
}

TEST_F(LineInput, EchoWrapsAndBackspaceFollowsItBack) {
  rig.console.moveTo(3, 75);
  // From column 75, a to f fill the row to column 80 and g and h land on row 4. Four backspaces
  // remove h, g, f and e, so the erasing has to cross back over the row edge and blank cells on
  // both rows.
  rig.type("abcdefgh\b\b\b\b");
  rig.type("\r");
  EXPECT_EQ(rig.console.readLine(""), "abcd");
  EXPECT_EQ(rig.text(3, 75, 6), "abcd  ");
  EXPECT_EQ(rig.trimmedRow(4), "");
  EXPECT_EQ(rig.cursorRow(), 4);  // Enter after a line that ends at column 79
}

TEST_F(LineInput, EchoEndingAtColumnEightyEndsTheLineOnce) {
  rig.console.moveTo(3, 77);
  // z fills column 80 and is taken back before Enter. The line end must then lead to row 4, not to
  // row 5 as it would if the edge were counted as a second line end.
  rig.type("wxyz\b\r");
  EXPECT_EQ(rig.console.readLine(""), "wxy");
  EXPECT_EQ(rig.text(3, 77, 4), "wxy ");
  EXPECT_EQ(rig.cursorRow(), 4);
}

TEST_F(LineInput, LinesAreBoundedAt255Characters) {
  rig.console.moveTo(1, 1);
  // 255 characters are three full rows and 15 columns of a fourth. The other 45 are dropped, and
  // Enter is still accepted when the line is full.
  rig.type(std::string(300, 'q') + "\r");
  EXPECT_EQ(rig.console.readLine("").size(), 255u);
  // The echo took rows 1-4; once the line is taken, rows 2-4 are as they were.
  EXPECT_EQ(rig.row(1), std::string(80, 'q'));
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(rig.trimmedRow(row), "") << row;
  EXPECT_EQ(rig.cursorRow(), 2);
}

// A paste arrives as keys already waiting: what the line cannot take is dropped with one tone
// per paste, and the keys after the paste are read as ever.
TEST_F(LineInput, APasteTooLongForTheLineSoundsOneTone) {
  rig.console.moveTo(1, 1);
  // The line fills at 255 and the other p's are dropped. Backspace makes room for one character,
  // which "!" takes, hence 254 p's and "!". The q's find the line full again but belong to the
  // same run of waiting keys, so they add no second tone.
  rig.keys.typeAhead(std::string(2000, 'p') + "\b!");
  rig.keys.typeAhead(std::string(500, 'q'));
  rig.keys.type("r");  // typed after the paste: a tone of its own
  // These come behind the typed r and are dropped without a further tone, which leaves two in all.
  // The "\r" among them still ends the line.
  rig.keys.typeAhead(std::string(40, 's') + "\r");
  EXPECT_EQ(rig.console.readLine(""), std::string(254, 'p') + "!");
  EXPECT_EQ(rig.speaker.tones, (std::vector<Tone>{{1760, 1}, {1760, 1}}));
  EXPECT_EQ(rig.keys.left(), 0u);
}

TEST_F(LineInput, CtrlCInAPasteEndsTheRunAtOnce) {
  // "\x03" and "after" are separate literals because a and f are hex digits and would be drawn
  // into the escape.
  rig.keys.typeAhead(std::string(3000, 'p') + "\x03" + "after");
  try {
    rig.console.readLine("");
    FAIL() << "Ctrl+C did not end the run";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 130);
  }
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
  // The five keys of "after" stay unread: the exception leaves at Ctrl+C without draining the
  // queue. The p's before it had already overfilled the line and sounded their single tone.
  EXPECT_EQ(rig.keys.left(), 5u);
}

TEST_F(LineInput, BackspaceCanTakeBackAnEchoThatScrolled) {
  rig.console.moveTo(24, 78);
  // a, b and c fill columns 78 to 80 of row 24, and d wraps, which scrolls them up to row 23. The
  // backspaces must follow the text to its new row; the scroll itself is not undone.
  rig.type("abcd\b\b\b\r");
  EXPECT_EQ(rig.console.readLine(""), "a");
  EXPECT_EQ(rig.text(23, 78, 3), "a  ");
  EXPECT_EQ(rig.trimmedRow(24), "");
}

TEST(SharedRoutines, KeysWaitingAndWaitingForKeys) {
  Rig rig;
  flushKeys(rig.console);  // nothing waits: returns at once
  rig.keys.typeAhead("abc");
  flushKeys(rig.console);
  EXPECT_EQ(rig.keys.left(), 0u);
  rig.keys.type(key::F10);
  waitForKey(rig.console);  // a key without a character ends the wait like any other
  EXPECT_EQ(rig.keys.left(), 0u);
  rig.keys.typeAhead("yz");
  waitForKey(rig.console);  // a key already waiting ends it at once, consuming only that key
  // pollKey does not wait: with no key left it returns an empty string.
  EXPECT_EQ(rig.console.pollKey(), "z");
  EXPECT_EQ(rig.console.pollKey(), "");
}

TEST(SharedRoutines, TonesAndPromptRows) {
  Rig rig;
  alertTones(rig.console);
  failureTones(rig.console);
  // The speaker keeps tones in the order played across both calls, so the alert tones come first
  // and the failure tones after them.
  EXPECT_EQ(rig.speaker.tones, (std::vector<Tone>{{1760, 1}, {1397, 1}, {440, 4}, {311, 7}}));

  rig.console.moveTo(22, 1);
  // The 80 x's leave the cursor waiting at column 80 of row 22, so the y's start on row 23 without
  // a line end. Both rows are then full, and whatever resetPromptRows leaves alone will show.
  rig.console.writeText(std::string(80, 'x'));
  rig.console.writeText(std::string(80, 'y'));
  resetPromptRows(rig.console);
  EXPECT_EQ(rig.text(22, 1, 79), std::string(79, '\xC4'));
  EXPECT_EQ(rig.text(22, 80, 1), " ");
  EXPECT_EQ(rig.text(23, 1, 79), std::string(79, ' '));
  // Row 23 is blanked only up to column 79, so its last y survives, whereas column 80 of row 22 is
  // cleared.
  EXPECT_EQ(rig.text(23, 80, 1), "y");
  EXPECT_EQ(rig.cursorRow(), 24);
  EXPECT_EQ(rig.cursorColumn(), 1);
}

TEST(SharedRoutines, KeyNamesAndLeaders) {
  Rig rig;
  rig.console.setColours(Gray, Green);
  rig.console.writeText("a");
  // The label takes columns 2 to 9 in black on white. No colour call follows, yet "b" and the
  // leader must be gray on green, so showKeyName has to put those colours back itself.
  showKeyName(rig.console, " Return ", Black, Gray, Green);
  rig.console.writeText("b");
  drawLeader(rig.console, 3);
  EXPECT_EQ(rig.text(1, 1, 14), "a Return b\xC4\xC4\xC4\x10");
  EXPECT_TRUE(rig.coloured(1, 2, 8, Black, White));
  EXPECT_TRUE(rig.coloured(1, 10, 5, Gray, Green));
}

// A printer that notes what the user could see on row 1 when each step reached it.
class WatchingPrinter : public Printer {
 public:
  // Only a reference is kept, so the display must outlive the printer.
  explicit WatchingPrinter(const CountingDisplay& display) : display_(display) {}
  // Notes the newest frame at the moment of sending, or "" if nothing has been shown yet. It
  // depends on the display keeping its frames.
  void send(std::string_view) override {
    seen.push_back(display_.frames.empty() ? "" : rowText(display_.frames.back(), 1));
  }
  void endJob() override {}
  std::vector<std::string> seen;

 private:
  const CountingDisplay& display_;
};

TEST(Printer, TheScreenIsShownBeforeEachPrinterStep) {
  // A slow printer holds the program for a while: what it is doing must be on the screen.
  Rig rig;
  rig.display.keepFrames = true;
  WatchingPrinter printer(rig.display);
  // A second console on the rig's own display, so the frames that the printer looks at are the
  // ones this console shows.
  Console console{rig.display, rig.keys, rig.speaker, printer, rig.disk, rig.clock};
  console.writeText("P R I N T I N G");
  console.printText("a");
  console.writeText(" 1");
  console.printTabTo(5, "b");
  console.writeText(" 2");
  console.printLine("c");
  // Three print calls give exactly three entries, so the padding of printTabTo and the line end of
  // printLine travel in the same send as their text. Each entry already holds the screen text
  // written just before it.
  EXPECT_EQ(printer.seen, (std::vector<std::string>{"P R I N T I N G", "P R I N T I N G 1",
                                                    "P R I N T I N G 1 2"}));
}

// What the printer says of a job as it ends (a queue's job number) is on the bottom row when
// the program next waits for a key; the question keeps its cursor and colours.
TEST(Printer, WhatThePrinterSaysOfAJobIsOnTheBottomRow) {
  // Hands out its notes once for each rise in jobsEnded: told catches up as they are returned, and
  // asking again gives an empty list.
  struct Telling : RecordingPrinter {
    std::vector<std::string> takeNotes() override {
      return jobsEnded > told ? (told = jobsEnded,
                                 std::vector<std::string>{"first", "Sent to cards as job 7\x1b[2J"})
                              : std::vector<std::string>{};
    }
    int told = 0;
  };
  Rig rig;
  Telling printer;
  Console console{rig.display, rig.keys, rig.speaker, printer, rig.disk, rig.clock};
  console.printLine("card");
  console.setColours(Yellow, Blue);
  console.moveTo(10, 20);
  rig.keys.type("x");
  console.waitKey();
  EXPECT_EQ(console.screen().cursorRow(), 10);
  EXPECT_EQ(console.screen().cursorColumn(), 20);
  EXPECT_EQ(console.screen().foreground(), Yellow);
  std::string bottom;
  for (int column = 1; column <= 40; ++column)
    bottom += static_cast<char>(console.screen().cell(25, column).ch);
  // Only the last of the two notes is to be seen. The escape character is removed, so "[2J"
  // appears as plain text and cannot act as a terminal command. With the leading space that makes
  // 26 characters, and 14 blanks fill up the 40 columns read.
  EXPECT_EQ(bottom, " Sent to cards as job 7[2J" + std::string(14, ' '));
}

TEST(Files, ListingIsLaidOutInEighteenColumnEntries) {
  Rig rig;
  // The names try the filter: a.lbl matches in spite of its case and is listed in capitals, c.txt
  // does not match, and TOOLONGNAME has more than eight characters before the dot and is left out.
  // Four entries of 18 columns fit on a row, so the fifth, LONGNAME.LBL, starts row 3.
  for (const char* name :
       {"B.LBL", "a.lbl", "LONGNAME.LBL", "c.txt", "TOOLONGNAME.LBL", "D.LBL", "E.LBL"})
    rig.writeFile(name, "x");
  // A directory whose name matches the pattern must not be listed.
  std::filesystem::create_directory(rig.dir.path() / "DIR.LBL");
  rig.disk.setFreeBytes(123456);
  rig.console.listFiles("*.LBL");
  EXPECT_EQ(rig.trimmedRow(2),
            "A       .LBL      B       .LBL      D       .LBL      E       .LBL");
  EXPECT_EQ(rig.trimmedRow(3), "LONGNAME.LBL");
  EXPECT_EQ(rig.trimmedRow(4), " 123456 Bytes free");
  EXPECT_EQ(rig.cursorRow(), 5);
}

TEST(Files, ADiskThatCannotTellItsFreeSpaceIsNotSaidToHaveNone) {
  struct Untold : PosixDisk {
    using PosixDisk::PosixDisk;
    // An empty optional means that the amount is unknown, which the listing shows as "?"; a zero
    // would claim a full disk.
    std::optional<std::uint64_t> freeBytes() override { return std::nullopt; }
  };
  Rig rig;
  Untold disk(rig.dir.path());
  Console console{rig.display, rig.keys, rig.speaker, rig.printer, disk, rig.clock};
  rig.writeFile("A.LBL", "x");
  console.listFiles("*.LBL");
  EXPECT_EQ(rowText(console.screen(), 3), " ? Bytes free");
}

TEST(Files, NothingToListFailsAfterTheDirectoryLine) {
  Rig rig;
  std::optional<FailureKind> failed;
  // The handler notes the kind of failure and returns an empty Step. It is declared outside the
  // try block so that it is still registered while the failure is dealt with.
  const OnFileFailure handler(rig.console.trap(), [&](Program&, const DeviceFailure& failure) {
    failed = failure.kind();
    return Step{};
  });
  try {
    rig.console.listFiles("*.LBL");
    // FAIL returns from the test at once, so the checks further down run only after a failure was
    // caught.
    FAIL() << "nothing to list, and no failure";
  } catch (const ContinueAt& handled) {
    // With a handler set, listFiles leaves by ContinueAt. The test then runs the carried screen
    // itself, as nothing else here would, and looks at failed only afterwards.
    handled.screen(rig.program);
  }
  EXPECT_EQ(rig.cursorRow(), 2);
  EXPECT_EQ(failed, FailureKind::FileNotFound);
}

TEST(Files, ReplacingIsAllOrNothing) {
  Rig rig;
  rig.writeFile("KEEP.LBL", "old\r\n");
  const DiskOp steps[] = {DiskOp::Create, DiskOp::Write, DiskOp::Sync, DiskOp::Rename};
  for (DiskOp step : steps) {
    // Each stage of replacing fails in turn. After each, the old contents must be intact and
    // KEEP.LBL the only file, so no partly written helper file may stay behind. The failure
    // strikes once: the last replace succeeds without any reset.
    rig.disk.failOn(step, FailureKind::DiskFull);
    EXPECT_THROW(rig.disk.replace("keep.lbl", "new\r\n"), DeviceFailure);
    EXPECT_EQ(rig.readFile("KEEP.LBL"), "old\r\n");
    EXPECT_EQ(rig.files(), std::vector<std::string>{"KEEP.LBL"});
  }
  rig.disk.replace("keep.lbl", "new\r\n");  // found without regard to case
  EXPECT_EQ(rig.readFile("KEEP.LBL"), "new\r\n");
  // The file keeps its own spelling, KEEP.LBL, although it was replaced as "keep.lbl"; no second
  // file appears.
  EXPECT_EQ(rig.files(), std::vector<std::string>{"KEEP.LBL"});
}

TEST(Files, NamesNeverLeaveTheDirectory) {
  Rig rig;
  // Path separators, the two dot names and the empty name are refused for writing and for reading
  // alike, before any file is touched.
  for (const char* name : {"../x", "a/b", ".", "..", ""}) {
    EXPECT_THROW(rig.disk.replace(name, "x"), DeviceFailure) << name;
    EXPECT_THROW(rig.disk.openForReading(name), DeviceFailure) << name;
  }
}

TEST(Files, LinesEndInCrLfOrLfAndAreBounded) {
  Rig rig;
  rig.writeFile("T.TXT", "one\r\ntwo\nthree");
  rig.disk.openForReading("t.txt");
  EXPECT_EQ(rig.disk.readLine(), "one");
  EXPECT_EQ(rig.disk.readLine(), "two");
  EXPECT_EQ(rig.disk.readLine(), "three");
  // The last line needs no line end to be read, but reading past it throws; an empty string would
  // look like an empty line.
  EXPECT_THROW(rig.disk.readLine(), DeviceFailure);
  // One line of 70000 characters without an end: readLine must give up with LineTooLong and not
  // return a shortened line.
  rig.writeFile("BIG.TXT", std::string(70000, 'x'));
  rig.disk.openForReading("BIG.TXT");
  try {
    rig.disk.readLine();
    ADD_FAILURE() << "an overlong line was read";
  } catch (const DeviceFailure& f) {
    EXPECT_EQ(f.kind(), FailureKind::LineTooLong);
  }
}

// Quoted text keeps its commas and spaces, and unquoted text is trimmed. An unquoted comma simply
// ends the field here, so "first,second" gives "first", where the same line typed at the keyboard
// would be asked for again.
TEST(Files, FieldsReadFromAFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"Tape Club\"", "Tape Club"}, {"\"Smith, John\"", "Smith, John"}, {"\"  \"", "  "},
      {"  plain  ", "plain"},         {"first,second", "first"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(fieldOf(line), value) << line;
}

}  // namespace
}  // namespace vorlix::test

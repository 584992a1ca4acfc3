// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "console/Colours.h"
#include "platform/terminal/ScreenWriter.h"
#include "platform/terminal/TerminalRows.h"

namespace vorlix {
namespace {

// A screen with text on the rows given, the cursor at `cursor`, column 1.
ScreenModel screenWith(std::initializer_list<int> rows, int cursor) {
  ScreenModel screen;
  for (int row : rows) {
    screen.moveTo(row, 5);
    screen.writeText("text");
  }
  screen.moveTo(cursor, 1);
  return screen;
}

ScreenModel fullScreen(int cursor) {
  ScreenModel screen;
  for (int row = 1; row <= ScreenModel::Rows; ++row) {
    screen.moveTo(row, 1);
    screen.writeText("x");
  }
  screen.moveTo(cursor, 1);
  return screen;
}

TEST(TerminalRows, LeavesOutTheLowestBlankRowThatHoldsNoCursor) {
  struct Case {
    const char* what;
    ScreenModel screen;
    int before;
    int leftOut;
  };
  ScreenModel band = screenWith({1}, 1);
  // Row 24 is a blank band of blue between black rows: leaving it out would lose the band; row
  // 25 is black beside the blue band only.
  band.setColours(White, Blue);
  band.moveTo(24, 1);
  band.writeText(std::string(80, ' '));
  band.moveTo(1, 1);
  ScreenModel blueScreen;
  blueScreen.setColours(White, Blue);
  blueScreen.clearScreen();
  blueScreen.moveTo(25, 3);
  blueScreen.writeText("message");
  blueScreen.moveTo(1, 1);
  const Case cases[] = {
      {"the foot is blank", screenWith({1, 23}, 24), 0, 25},
      {"the cursor's row stays", screenWith({1, 23}, 25), 0, 24},
      {"a message on row 25", screenWith({1, 23, 25}, 24), 0, 22},
      {"the one before, still blank, stays", screenWith({1, 23}, 24), 10, 10},
      {"the one before now holds text", screenWith({1, 10}, 24), 10, 25},
      {"the one before now holds the cursor", screenWith({1}, 10), 10, 25},
      {"a blank band of colour stays", band, 0, 23},
      {"blank on the screen's own colour", blueScreen, 0, 24},
      {"nothing blank: farthest from the cursor", fullScreen(20), 0, 1},
      {"nothing blank, the cursor on top: not the message row", fullScreen(1), 0, 24},
      {"nothing blank, a tie: the upper row", fullScreen(13), 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(rowToLeaveOut(c.screen, c.before), c.leftOut) << c.what;
}

TEST(TerminalRows, TheRowBelowEverythingShown) {
  ScreenModel coloured = screenWith({3}, 1);
  coloured.setColours(White, Blue);
  coloured.moveTo(9, 1);
  coloured.writeText("   ");  // blank glyphs on a background of their own still show
  coloured.moveTo(1, 1);
  EXPECT_EQ(rowBelowShown(ScreenModel(), {}), 1) << "an empty screen";
  EXPECT_EQ(rowBelowShown(screenWith({3, 17}, 1), {}), 18);
  EXPECT_EQ(rowBelowShown(screenWith({3, 17}, 1), {10}), 17) << "row 10 left out";
  EXPECT_EQ(rowBelowShown(coloured, {}), 10);
  EXPECT_EQ(rowBelowShown(screenWith({25}, 1), {}), 26) << "past a last row that shows";
  EXPECT_EQ(rowBelowShown(screenWith({25}, 1), {4}), 25);
}

// The bytes a writer sends are addressed to the terminal's rows, and a change of the row left
// out draws the whole screen again, once.
TEST(TerminalRows, TheWriterAddressesTheTerminalsRows) {
  TerminalStrings s;
  s.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  s.clearScreen = "\x1b[H\x1b[2J";
  s.plain = "\x1b[m";
  ScreenWriter writer(Palette::None, s);
  ScreenModel before = screenWith({1, 23}, 24);
  const std::string first = writer.update(nullptr, before, {25});
  EXPECT_TRUE(first.ends_with("\x1b[24;1H")) << first;

  ScreenModel after = before;
  after.moveTo(23, 5);
  after.writeText("T");
  after.moveTo(10, 1);
  EXPECT_EQ(writer.update(&before, after, {25}), "\x1b[23;5HT\x1b[10;1H");
  // Row 12 left out: rows below it move up one.
  const std::string again = writer.update(&after, after, {12});
  EXPECT_EQ(again.rfind("\x1b[m\x1b[H\x1b[2J", 0), 0u) << "drawn again from nothing";
  EXPECT_NE(again.find("\x1b[22;1H    Text "), std::string::npos) << again;
  EXPECT_EQ(writer.update(&after, after, {12}), "") << "once";
  ScreenModel typed = after;
  typed.moveTo(23, 9);
  typed.writeText("!");
  typed.moveTo(23, 10);
  EXPECT_EQ(writer.update(&after, typed, {12}), "\x1b[22;9H!");
}

}  // namespace
}  // namespace vorlix

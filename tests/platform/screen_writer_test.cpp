// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "console/Colours.h"
#include "platform/terminal/ScreenWriter.h"

namespace vorlix {
namespace {

using namespace std::string_literals;

// xterm's strings, as its terminfo entry has them.
TerminalStrings xterm() {
  TerminalStrings s;
  s.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  s.setForeground = "\x1b[38;5;%p1%dm";
  s.setBackground = "\x1b[48;5;%p1%dm";
  s.clearScreen = "\x1b[H\x1b[2J";
  s.plain = "\x1b[m";
  s.bold = "\x1b[1m";
  s.reverse = "\x1b[7m";
  return s;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ScreenWriter, FirstScreenIsClearedAndPaintedWholeInUtf8) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));  // as the program runs
  ScreenWriter writer(Palette::Xterm256, xterm());
  ScreenModel screen;
  screen.setColours(BrightWhite, Blue);
  screen.clearScreen();
  screen.moveTo(4, 17);
  screen.writeText("\xDB\xDC");
  screen.moveTo(23, 27);
  const std::string out = writer.update(nullptr, screen);
  EXPECT_EQ(out.rfind("\x1b[m\x1b[H\x1b[2J\x1b[38;5;231m\x1b[48;5;19m", 0), 0u) << out;
  EXPECT_EQ(count(out, "\x1b[38;5;"), 1u) << "one colour for the whole screen";
  EXPECT_NE(out.find("\xE2\x96\x88\xE2\x96\x84"), std::string::npos) << "CP437 219 and 220";
  EXPECT_EQ(count(out, " "), 2000u - 2);
  EXPECT_TRUE(out.ends_with("\x1b[23;27H")) << "the cursor where the screen has it";
  // Shown again, nothing has changed: nothing to send.
  EXPECT_EQ(writer.update(&screen, screen), "");
}

TEST(ScreenWriter, SendsOnlyWhatChangedAndKeepsTheColoursBetweenScreens) {
  ScreenWriter writer(Palette::Xterm256, xterm());
  ScreenModel before;
  before.moveTo(3, 9);
  writer.update(nullptr, before);

  ScreenModel typed = before;
  typed.writeText("M");  // white on black, as the last cell painted
  EXPECT_EQ(writer.update(&before, typed), "M");

  ScreenModel far = typed;
  far.moveTo(20, 5);
  far.writeText("ab");
  far.moveTo(20, 9);
  far.writeText("c");  // two unchanged blanks between: written again, shorter than a move
  far.setColours(Yellow, Black);
  far.writeText("d");
  far.moveTo(1, 1);
  EXPECT_EQ(writer.update(&typed, far), "\x1b[20;5Hab  c\x1b[38;5;227md\x1b[1;1H");
}

TEST(ScreenWriter, PalettesWithoutTheColoursUseBoldAndReverse) {
  struct Case {
    Palette palette;
    int fg, bg;
    std::string look;  // what a cell of these colours is given, from plain white on black
  };
  const Case cases[] = {
      {Palette::Ansi16, LightRed, Blue, "\x1b[38;5;9m\x1b[48;5;4m"},
      {Palette::Ansi8Bold, Yellow, Black, "\x1b[1m\x1b[38;5;3m"},
      {Palette::None, Black, White, "\x1b[7m"},
      {Palette::None, BrightWhite, Black, "\x1b[1m"},
  };
  for (const Case& c : cases) {
    ScreenWriter writer(c.palette, xterm());
    ScreenModel before;
    writer.update(nullptr, before);
    ScreenModel after = before;
    after.moveTo(1, 1);
    after.setColours(c.fg, c.bg);
    after.writeText("x");
    after.moveTo(1, 1);
    EXPECT_EQ(writer.update(&before, after), c.look + "x\x1b[1;1H")
        << "palette " << static_cast<int>(c.palette) << ", colours " << c.fg << "/" << c.bg;
    // Back to a plain cell: the attribute goes off, and the colours with it.
    if (c.look.find("\x1b[1m") != std::string::npos) {
      ScreenModel plain = after;
      plain.setColours(White, Black);
      plain.writeText("y");
      plain.moveTo(1, 1);
      const std::string out = writer.update(&after, plain);
      EXPECT_NE(out.find("\x1b[m"), std::string::npos) << out;
    }
  }
}

TEST(ScreenWriter, SendsNoTerminfoPadding) {
  TerminalStrings vt100 = xterm();
  vt100.cursorAddress = "\x1b[%i%p1%d;%p2%dH$<5>";
  vt100.plain = "\x1b[m\x0f$<2>";
  vt100.clearScreen = "\x1b[H\x1b[J$<50>";
  ScreenWriter writer(Palette::None, vt100);
  ScreenModel screen;
  screen.moveTo(2, 3);
  screen.writeText("$<1>");  // typed text is sent as it is
  screen.moveTo(2, 1);
  const std::string out = writer.update(nullptr, screen);
  EXPECT_EQ(out.find("$<5>"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("\x1b[m\x0f\x1b[H\x1b[J", 0), 0u) << out;
  EXPECT_NE(out.find("$<1>"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\x1b[2;1H")) << out;
}

// Under a locale without the glyphs (C: ASCII), lines and blocks go through the terminal's
// line-drawing set, letters as the nearest ASCII; the set is left at the end of the screen.
TEST(ScreenWriter, DrawsWhatTheCharacterSetLacksWithLinesOrAscii) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C"));
  TerminalStrings strings = xterm();
  strings.lineDrawingPairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~00";
  strings.enterLineDrawing = "\x1b(0";
  strings.exitLineDrawing = "\x1b(B";
  ScreenWriter writer(Palette::None, strings);
  TerminalStrings bare = xterm();  // a terminal without the set
  ScreenWriter ascii(Palette::None, bare);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  ScreenModel before;
  writer.update(nullptr, before);
  ascii.update(nullptr, before);
  ScreenModel after = before;
  after.moveTo(1, 1);
  after.writeText("\xC9\xCD\xBB\x82t\xDB\xFA");  // ╔═╗ é t █ ·
  after.moveTo(2, 1);
  EXPECT_EQ(writer.update(&before, after), "\x1b(0lqk\x1b(Bet\x1b(00~\x1b[2;1H\x1b(B");
  EXPECT_EQ(writer.update(&after, after), "");
  EXPECT_EQ(ascii.update(&before, after), "+=+et#.\x1b[2;1H");
}

TEST(ScreenWriter, LeavesTheLastCellAloneWhereWritingItWouldScroll) {
  TerminalStrings strings = xterm();
  strings.bottomRightSafe = false;
  ScreenWriter writer(Palette::Xterm256, strings);
  ScreenModel before;
  writer.update(nullptr, before);
  ScreenModel after = before;
  after.moveTo(25, 79);
  after.writeText("ab");
  after.moveTo(1, 1);
  EXPECT_EQ(writer.update(&before, after), "\x1b[25;79Ha\x1b[1;1H");
}

}  // namespace
}  // namespace vorlix

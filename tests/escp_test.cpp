#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "escp/Interpreter.h"
#include "support/CardBytes.h"

namespace vorlix::escp {

void PrintTo(const Glyph& glyph, std::ostream* out) {
  *out << "'" << static_cast<char>(glyph.code) << "' at " << glyph.x << "," << glyph.y
       << (glyph.pitch == Pitch::Condensed ? " condensed" : "")
       << (glyph.doubleStrike ? " bold" : "");
}

namespace {

using namespace std::string_literals;
using test::cardBytes;
using test::resetBytes;
using test::setupBytes;

const int LetterHeight = printableHeight(Letter);

std::vector<Glyph> allGlyphs(const Interpreter& printer) {
  std::vector<Glyph> glyphs;
  for (const Page& page : printer.pages())
    glyphs.insert(glyphs.end(), page.glyphs.begin(), page.glyphs.end());
  return glyphs;
}

// The glyphs of `bytes` printed as one job.
std::vector<Glyph> printed(const std::string& bytes) {
  Interpreter printer(LetterHeight);
  printer.feed(bytes);
  printer.endJob();
  return allGlyphs(printer);
}

// The glyph on `page` for the character `code` at line `y`, searched from the left.
const Glyph* find(const Page& page, char code, int y, int from = 0) {
  for (const Glyph& glyph : page.glyphs)
    if (glyph.code == static_cast<std::uint8_t>(code) && glyph.y == y && glyph.x >= from)
      return &glyph;
  return nullptr;
}

struct SettingCase {
  const char* bytes;
  Settings expected;
};

TEST(EscpInterpreter, CommandsSetPitchSpacingAndStrike) {
  const Settings defaults;
  const Settings condensed{Pitch::Condensed, 60, false};
  const Settings eighth{Pitch::Pica, 45, false};
  const Settings bold{Pitch::Pica, 60, true};
  const SettingCase cases[] = {
      {"", defaults},
      {"\x1b\x0f", condensed},
      {"\x0f", condensed},
      {"\x0f\x12", defaults},
      {"\x1b\x0f\x1bP", defaults},
      {"\x1b"
       "0",
       eighth},
      {"\x1b"
       "0\x1b"
       "2",
       defaults},
      {"\x1bG", bold},
      {"\x1bG\x1bH", defaults},
      {"\x1bU1", defaults},
      {"\x1bU\x01", defaults},
      {"\x1b\x0f\x1b"
       "0\x1bG\x1b@",
       defaults},
      {"\x1b@\x1b\x0f\x1b"
       "0\x1bU1\x1bG",
       {Pitch::Condensed, 45, true}},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    Interpreter printer(LetterHeight);
    printer.feed(std::string(c.bytes) + "X\r\nY");
    EXPECT_EQ(printer.settings(), c.expected);
    printer.endJob();
    const std::vector<Glyph> glyphs = allGlyphs(printer);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0], (Glyph{0, 0, 'X', c.expected.pitch, c.expected.doubleStrike}));
    EXPECT_EQ(glyphs[1].y, c.expected.lineSpacing);
  }
}

constexpr int ESC = 27;

// Bytes from numbers and characters: b({ESC, 'K', 3, 0}).
std::string b(std::initializer_list<int> bytes) {
  std::string out;
  for (const int byte : bytes) out += static_cast<char>(byte);
  return out;
}

// Each sequence is followed by "X": the X alone at the start of the line shows that the command
// took exactly its own bytes, none of them printed, none of them left over.
TEST(EscpInterpreter, OtherCommandsAreReadWholeAndChangeNothing) {
  const std::string cases[] = {
      b({ESC, '!', 'A'}),                             // one parameter
      b({ESC, '$', 'A', 'B'}),                        // two
      b({ESC, 'X', 'A', 'B', 'C'}),                   // three
      b({ESC, ':', 0, 'A', 'B'}),                     // three, a NUL among them
      b({ESC, '-', '\n'}),                            // a parameter that is a line feed
      b({ESC, 'A', '\f'}),                            // ... or a form feed
      b({ESC, 'J', ESC}),                             // ... or ESC
      b({ESC, 0x0E, ESC, 0x19, 'A', ESC, ' ', 'A'}),  // ESC SO, ESC EM n, ESC SP n
      b({ESC, 'K', 3, 0}) + "ABC",                    // counted graphics data
      b({ESC, 'Z', 0, 0}),                            // ... of no bytes
      b({ESC, '*', 33, 2, 0}) + "ABCDEF",             // 24-dot bit image: 3 bytes a column
      b({ESC, '*', 1, 2, 0}) + "AB",                  // 8-dot bit image: 1 byte a column
      b({ESC, '*', 72, 1, 0}) + "ABCDEF",             // 48-dot bit image: 6 bytes a column
      b({ESC, '^', 0, 2, 0}) + "ABCD",                // 9-pin graphics: 2 bytes a column
      b({ESC, '(', 'c', 4, 0}) + "ABCD",              // extended command: nL nH bytes
      b({ESC, '(', 'U', 1, 0, '\n'}),                 // ... whose data is a line feed
      b({ESC, '.', 0, 'A', 'B', 2, 12, 0}) + "ABCD",  // raster: 2 rows of 12 dots
      b({ESC, '.', 1, 'A', 'B', 2, 16, 0, 1, 'A', 'B', 0xFF, 'Q'}),   // run-length coded: 2 + 2
      b({ESC, 'B', 'A', 'B', 0}),                                     // vertical tabs up to NUL
      b({ESC, 'D'}) + std::string(32, 'A'),                           // horizontal tabs: at most 32
      b({ESC, 'b', 'A', 'A', 'B', 0}),                                // channel, then tabs
      b({ESC, 'C', 'A'}),                                             // page length in lines
      b({ESC, 'C', 0, 'A'}),                                          // ... in inches
      b({ESC, '&', 0, 'A', 'B', 1, 2, 1}) + "ABCDEF" + b({1, 0, 1}),  // 2 and 0 columns
      b({ESC, '&', 0, 'B', 'A'}),                                     // a range of no characters
      b({ESC, 'z'}),  // unknown: ESC and its one byte
      b({ESC, ESC}),
      b({1, 2, 7, 8, 9, 11, 14, 17, 19, 20, 24, 127}),  // control codes of no effect here
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(printed(bytes + "X"), (std::vector<Glyph>{{0, 0, 'X', Pitch::Pica, false}}));
  }
}

TEST(EscpInterpreter, SequenceCutAcrossJobsReadsAsInOne) {
  const std::string bytes = b({ESC, 0x0F, ESC, 'K', 3, 0}) + "ABC" + b({ESC, '(', 'c', 4, 0}) +
                            "ABCDab\r\n" +
                            b({ESC, '.', 1, 'A', 'B', 2, 16, 0, 1, 'A', 'B', 0xFF, 'Q'}) + "c" +
                            b({ESC, '&', 0, 'A', 'B', 1, 2, 1}) + "ABCDEF" + b({1, 0, 1}) + "d" +
                            b({ESC, 'C', 0, 'A'}) + "e" + b({ESC, 'G'});
  const std::vector<Glyph> whole = printed(bytes + "f");
  ASSERT_EQ(whole.size(), 6u);
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    Interpreter printer(LetterHeight);
    printer.feed(bytes.substr(0, cut));
    printer.endJob();
    printer.feed(bytes.substr(cut) + "f");
    printer.endJob();
    EXPECT_EQ(allGlyphs(printer), whole);
  }
}

TEST(EscpInterpreter, ColumnsAndLinesAtBothPitches) {
  const std::vector<Glyph> pica = printed("ab\r\ncd\rE");
  EXPECT_EQ(pica, (std::vector<Glyph>{
                      {0, 0, 'a'}, {36, 0, 'b'}, {0, 60, 'c'}, {36, 60, 'd'}, {0, 60, 'E'}}));
  // A line feed alone also goes back to the start of the line; blanks leave nothing.
  const std::vector<Glyph> condensed = printed(
      "\x0f\x1b"
      "0a \xff"
      "b\nc");
  EXPECT_EQ(condensed, (std::vector<Glyph>{{0, 0, 'a', Pitch::Condensed},
                                           {63, 0, 'b', Pitch::Condensed},
                                           {0, 45, 'c', Pitch::Condensed}}));
}

TEST(EscpInterpreter, LineLongerThanTheCarriageWraps) {
  struct Case {
    std::string setup;
    int columns;
    int lineSpacing;
  };
  for (const Case& c : {Case{"", 80, 60}, Case{"\x1b\x0f\x1b"
                                               "0",
                                               137, 45}}) {
    SCOPED_TRACE(c.columns);
    Interpreter printer(LetterHeight);
    printer.feed(c.setup + std::string(static_cast<std::size_t>(c.columns), 'x') + "yz");
    printer.endJob();
    const std::vector<Glyph> glyphs = allGlyphs(printer);
    ASSERT_EQ(glyphs.size(), static_cast<std::size_t>(c.columns + 2));
    const Glyph& last = glyphs[static_cast<std::size_t>(c.columns - 1)];
    EXPECT_EQ(last.y, 0);
    EXPECT_LE(last.x + cellWidth(last.pitch), CarriageWidth);
    EXPECT_EQ(glyphs[static_cast<std::size_t>(c.columns)].x, 0);
    EXPECT_EQ(glyphs[static_cast<std::size_t>(c.columns)].y, c.lineSpacing);
    EXPECT_EQ(printer.column(), 2 * cellWidth(last.pitch));
  }
}

struct CardGeometry {
  const char* mode;
  std::string setup;
  int plusApart;  // from the top left plus sign to the top right one
  int firstFold;  // below the top marks
  int secondFold;
  int bottomMarks;
};

TEST(EscpInterpreter, CardGeometryInBothModes) {
  const CardGeometry cases[] = {
      // 69 columns of 1/17.14 inch = 4.025 inches; 20, 24 and 29 lines of 1/8 inch.
      {"after the setup", setupBytes(), 1449, 900, 1080, 1305},
      // 6.9 inches; 20, 24 and 29 lines of 1/6 inch.
      {"at power-on", "", 2484, 1200, 1440, 1740},
  };
  for (const CardGeometry& c : cases) {
    SCOPED_TRACE(c.mode);
    Interpreter printer(LetterHeight);
    printer.feed(c.setup);
    printer.endJob();
    printer.feed(cardBytes());
    printer.endJob();
    ASSERT_EQ(printer.pages().size(), 1u);
    const Page& page = printer.pages()[0];
    const int lineSpacing = printer.settings().lineSpacing;
    const int top = lineSpacing;  // the card's first line is empty
    const Glyph* left = find(page, '+', top);
    const Glyph* right = find(page, '+', top, 36 * 10);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(right->x - left->x, c.plusApart);
    EXPECT_TRUE(find(page, '-', top + c.firstFold));
    EXPECT_TRUE(find(page, '-', top + c.secondFold));
    EXPECT_TRUE(find(page, '+', top + c.bottomMarks));
    EXPECT_EQ(std::count_if(page.glyphs.begin(), page.glyphs.end(),
                            [&](const Glyph& g) { return g.y > top + c.bottomMarks; }),
              0);
    // The head has passed the card's 39 line ends.
    printer.feed("Z");
    printer.endJob();
    EXPECT_TRUE(find(printer.pages().back(), 'Z', 39 * lineSpacing));
  }
}

TEST(EscpInterpreter, JobThatWouldNotFitStartsOnTheNextSheet) {
  // Condensed at 1/8 inch, a card is 4 7/8 inches of paper: two to a Letter sheet.
  Interpreter printer(LetterHeight);
  printer.feed(setupBytes());
  printer.endJob();
  for (int i = 0; i < 3; ++i) {
    printer.feed(cardBytes());
    printer.endJob();
  }
  printer.feed(resetBytes());
  printer.endJob();
  ASSERT_EQ(printer.pages().size(), 2u);
  const Page& first = printer.pages()[0];
  EXPECT_TRUE(find(first, '+', 45));
  EXPECT_TRUE(find(first, '+', 39 * 45 + 45));
  EXPECT_TRUE(find(printer.pages()[1], '+', 45));

  // At power-on, 6.5 inches a card: one to a sheet, each whole.
  Interpreter pica(LetterHeight);
  for (int i = 0; i < 2; ++i) {
    pica.feed(cardBytes());
    pica.endJob();
  }
  ASSERT_EQ(pica.pages().size(), 2u);
  for (const Page& page : pica.pages()) {
    EXPECT_EQ(page.glyphs.size(), pica.pages()[0].glyphs.size());
    EXPECT_TRUE(find(page, '+', 60));
    EXPECT_TRUE(find(page, '+', 60 + 1740));
  }
}

TEST(EscpInterpreter, SheetsFollowTheFormFeedsAndTheBottomMargin) {
  const int lines = LetterHeight / 60;  // whole 1/6-inch lines on a sheet
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<int>> linesOfSheets;  // the y of each glyph, sheet by sheet
  };
  const Case cases[] = {
      {"form feeds over blank sheets leave them out", "\f\f\fA\fB\f\f", {{0}, {0}}},
      {"a job taller than a sheet goes on over the bottom margin",
       std::string(static_cast<std::size_t>(lines - 1), '\n') + "A\nB\nC",
       {{(lines - 1) * 60}, {0, 60}}},
      {"a hundred thousand line feeds", "A" + std::string(100000, '\n') + "B", {{0}, {0}}},
      {"nothing printed, no sheet", "   \r\n\x1b@\f\xff\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreter printer(LetterHeight);
    printer.feed(c.bytes);
    printer.endJob();
    std::vector<std::vector<int>> sheets;
    for (const Page& page : printer.pages()) {
      sheets.emplace_back();
      for (const Glyph& glyph : page.glyphs) sheets.back().push_back(glyph.y);
    }
    EXPECT_EQ(sheets, c.linesOfSheets);
  }
}

TEST(EscpInterpreter, NewSheetAndTakingPagesStartTheNextJobAfresh) {
  Interpreter printer(LetterHeight);
  printer.feed("A\r\n");
  printer.newSheet();
  printer.feed("B");
  printer.endJob();
  ASSERT_EQ(printer.pages().size(), 2u);
  EXPECT_EQ(printer.takePages().size(), 2u);
  EXPECT_TRUE(printer.pages().empty());
  EXPECT_EQ(printer.glyphsKept(), 0u);
  // The head goes on from where it was, on the same sheet.
  printer.feed("C");
  printer.endJob();
  ASSERT_EQ(printer.pages().size(), 1u);
  EXPECT_EQ(printer.pages()[0].glyphs, (std::vector<Glyph>{{36, 0, 'C'}}));
}

TEST(EscpInterpreter, EndlessInputKeepsAtMostItsGlyphs) {
  Interpreter printer(LetterHeight, 1000);
  const std::string line(5000, 'x');
  for (int job = 0; job < 3; ++job) {
    printer.feed(line);
    printer.endJob();
  }
  EXPECT_EQ(printer.glyphsKept(), 1000u);
  EXPECT_EQ(printer.droppedGlyphs(), 14000u);
  std::size_t onPages = 0;
  for (const Page& page : printer.pages()) onPages += page.glyphs.size();
  EXPECT_EQ(onPages, 1000u);
}

}  // namespace
}  // namespace vorlix::escp

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "escp/Interpreter.h"
#include "support/CardBytes.h"

namespace vorlix::escp {

void PrintTo(const Glyph& glyph, std::ostream* out) {
  *out << "U+" << std::hex << static_cast<std::uint32_t>(glyph.code) << std::dec << " at "
       << glyph.x << "," << glyph.y << " width " << glyph.width << " style "
       << static_cast<int>(glyph.style) << (glyph.doubleStrike ? " bold" : "");
}

namespace {

using namespace std::string_literals;
using test::cardBytes;
using test::programCardBytes;
using test::resetBytes;
using test::setupBytes;

const int LetterHeight = printableHeight(Letter);
// The commands' tests start from the settings a printer leaves the factory with.
const Interpreter::Options Factory{.powerOn = FactorySettings};

std::vector<Glyph> allGlyphs(const Interpreter& printer) {
  std::vector<Glyph> glyphs;
  for (const Page& page : printer.pages())
    glyphs.insert(glyphs.end(), page.glyphs.begin(), page.glyphs.end());
  return glyphs;
}

// The glyphs of `bytes` printed as one job, from factory settings, by the 24-pin printer or
// the 9-pin one.
std::vector<Glyph> printed(const std::string& bytes, Model model = Model::TwentyFourPin) {
  Interpreter::Options options = Factory;
  options.powerOn.model = model;
  Interpreter printer(LetterHeight, options);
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
  const Settings defaults = FactorySettings;
  const Settings condensed{.condensed = true};
  const Settings eighth{.lineSpacing = 45};
  const Settings bold{.doubleStrike = true};
  const SettingCase cases[] = {
      {"", defaults},
      {"\x1b\x0f", condensed},
      {"\x0f", condensed},
      {"\x0f\x12", defaults},
      {"\x1b\x0f\x1bP", condensed},  // pica, still condensed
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
       CardSettings},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    Interpreter printer(LetterHeight, Factory);
    printer.feed(std::string(c.bytes) + "X\r\nY");
    EXPECT_EQ(printer.settings(), c.expected);
    printer.endJob();
    const std::vector<Glyph> glyphs = allGlyphs(printer);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0], (Glyph{0, 0, 'X', static_cast<std::uint16_t>(cellWidth(c.expected)),
                                c.expected.doubleStrike}));
    EXPECT_EQ(glyphs[1].y, c.expected.lineSpacing);
  }
}

// The switches set what the printer starts with and what ESC @ gives back: the virtual
// printer's are set for the card, so the setup string changes nothing on it.
TEST(EscpInterpreter, SwitchesSetThePowerOnSettings) {
  const Settings card{.lineSpacing = 45, .doubleStrike = true, .condensed = true};
  const Settings factory{.lineSpacing = 60};
  EXPECT_EQ(CardSettings, card);
  EXPECT_EQ(FactorySettings, factory);
  EXPECT_EQ(Interpreter(LetterHeight).settings(), card);
  for (const Settings& switches : {card, factory}) {
    Interpreter printer(LetterHeight, {.powerOn = switches});
    EXPECT_EQ(printer.settings(), switches);
    printer.feed(
        "\x12\x1b"
        "2\x1bH\x0f\x1b@");
    EXPECT_EQ(printer.settings(), switches);
    printer.feed(setupBytes());
    EXPECT_EQ(printer.settings(), card);
  }
}

constexpr int ESC = 27;

// Bytes from numbers and characters: b({ESC, 'K', 3, 0}).
std::string b(std::initializer_list<int> bytes) {
  std::string out;
  for (const int byte : bytes) out += static_cast<char>(byte);
  return out;
}

// Each sequence is followed by ESC @, CR and "X": the X alone at the start of the line shows that
// the command took exactly its own bytes, none of them printed, none of them left over.
TEST(EscpInterpreter, CommandsAreReadWhole) {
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
      b({ESC, '*', 0xF9, 1, 0}) + "ABCDEF",           // ... a density no printer has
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
      b({1, 2, 7, 17, 19, 24, 127}),  // control codes of no effect here
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    std::vector<Glyph> characters = printed(bytes + "\x1b@\rX");
    std::erase_if(characters, [](const Glyph& glyph) { return (glyph.style & Dots) != 0; });
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].code, U'X');
    EXPECT_EQ(characters[0].x, 0);
    EXPECT_EQ(characters[0].width, 36);
  }
}

// What the printer does not carry out is read whole and counted, by command; what it does, not.
TEST(EscpInterpreter, CommandsNotCarriedOutAreCounted) {
  Interpreter printer(LetterHeight, Factory);
  const std::string extended = b({ESC, '(', 'G', 1, 0, 1});
  printer.feed(extended + "A" + extended + b({ESC, 0x91, ESC, 0x16, ESC, '*', 72, 1, 0}) +
               "ABCDEF" +
               b({ESC, 'p', 1, ESC, 'R', 64, ESC, 'J', 10, ESC, '3', 30, ESC, 'K', 1, 0, 0}) + "X");
  EXPECT_EQ(printer.skippedCommands(),
            (std::vector<SkippedCommand>{
                {"ESC SYN", 1}, {"ESC R", 1}, {"ESC 0x91", 1}, {"ESC ( G", 2}, {"ESC * 72", 1}}));
  printer.endJob();
  EXPECT_EQ(allGlyphs(printer).size(), 2u);  // A and X

  // A command the model lacks is read by its length and counted.
  const std::string nineOnly = b({ESC, 'j', 5, ESC, '^', 0, 1, 0, 'A', 'A'});
  const std::string twentyFourOnly = b({ESC, '+', 10,  ESC, '(', 't', 3,   0,   1,   3,   0,   ESC,
                                        'g', ESC, '*', 39,  1,   0,   'A', 'A', 'A', ESC, 't', 2});
  const std::string both = nineOnly + twentyFourOnly + "X";
  EXPECT_EQ(printed(both).size(), 2u);                  // a column of ESC *, and X
  EXPECT_EQ(printed(both, Model::NinePin).size(), 2u);  // a column of ESC ^, and X
  Interpreter lq(LetterHeight, Factory);
  lq.feed(both);
  EXPECT_EQ(lq.skippedCommands(), (std::vector<SkippedCommand>{{"ESC ^", 1}, {"ESC j", 1}}));
  Interpreter::Options nineOptions = Factory;
  nineOptions.powerOn.model = Model::NinePin;
  Interpreter fx(LetterHeight, nineOptions);
  fx.feed(both);
  EXPECT_EQ(
      fx.skippedCommands(),
      (std::vector<SkippedCommand>{{"ESC +", 1}, {"ESC g", 1}, {"ESC ( t", 1}, {"ESC * 39", 1}}));
  // The 9-pin printer's tables are italic and graphics characters: ESC t 2 leaves the table.
  EXPECT_EQ(fx.settings().table, 1);
  EXPECT_EQ(fx.settings().tables, FactorySettings.tables);
}

// Parameters out of range leave the setting as it was, or are taken at the most the printer
// takes; the margins never leave less than a double-width character between them.
TEST(EscpInterpreter, ParametersOutOfRangeAreIgnoredOrClamped) {
  struct Case {
    std::string bytes;
    void (*expect)(Settings&);
  };
  const Case cases[] = {
      {b({ESC, 'A', 200}), [](Settings&) {}},
      {b({ESC, 'C', 0, 23}), [](Settings&) {}},
      {b({ESC, 'C', 0, 0}), [](Settings&) {}},
      {b({ESC, 'C', 200}), [](Settings&) {}},
      {b({ESC, 'C', 2, ESC, 'N', 2}), [](Settings& s) { s.formLength = 120; }},
      {b({ESC, 'Q', 81}), [](Settings&) {}},
      {b({ESC, 'Q', 10, ESC, 'l', 9}), [](Settings& s) { s.rightMargin = 360; }},
      {b({ESC, 'l', 79}), [](Settings&) {}},
      {b({ESC, 't', 9, ESC, 'R', 99, ESC, 'W', 5, ESC, 'w', 2, ESC, 'S', 7, ESC, '-', 3}),
       [](Settings&) {}},
      {b({ESC, ' ', 200}), [](Settings& s) { s.characterSpace = 127; }},
      {b({ESC, '?', 'Q', 1, ESC, '?', 'K', 32}), [](Settings&) {}},
      {b({ESC, 'D', 9, 5, 12, 0}),
       [](Settings& s) {
         s.defaultTabs = false;
         s.horizontalTabCount = 2;
         s.horizontalTabs[0] = 9 * 36;
         s.horizontalTabs[1] = 12 * 36;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Interpreter printer(LetterHeight, Factory);
    printer.feed(c.bytes);
    Settings expected = FactorySettings;
    c.expect(expected);
    EXPECT_EQ(printer.settings(), expected);
  }
}

// The head never leaves the paper: not above the sheet's top, not past the margins.
TEST(EscpInterpreter, HeadStaysOnThePaper) {
  const std::vector<Glyph> back =
      printed(b({ESC, 'j', 255}) + "A\r\n" + b({ESC, 'j', 255}) + "B", Model::NinePin);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].y, 0);
  EXPECT_EQ(back[1].y, 0);
  const std::vector<Glyph> moved =
      printed(b({ESC, '$', 0xFF, 0xFF}) + "A" + b({ESC, '\\', 0, 0x80}) + "B" +
              b({ESC, 'f', 0, 200}) + b({ESC, 'l', 2, '\r', '\b'}) + "C");
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].x, 0);
  EXPECT_EQ(moved[1].x, 36);
  EXPECT_EQ(moved[2].x, 72);  // at the left margin, where a backspace cannot go past
}

// Graphics columns stand at the density's pitch; the high-speed densities never fire a pin in
// two columns running, and columns past the right margin are not printed.
TEST(EscpInterpreter, GraphicsColumns) {
  const auto columns = [](const std::string& bytes, Model model = Model::TwentyFourPin) {
    std::vector<std::pair<int, std::uint32_t>> found;  // x in half units, pins
    for (const Glyph& glyph : printed(bytes, model))
      if ((glyph.style & Dots) != 0)
        found.push_back({2 * glyph.x + ((glyph.code & DotsHalfUnit) != 0 ? 1 : 0),
                         static_cast<std::uint32_t>(glyph.code & DotsMask)});
    return found;
  };
  using Columns = std::vector<std::pair<int, std::uint32_t>>;
  EXPECT_EQ(columns(b({ESC, 'Z', 3, 0, 0x81, 0x42, 0x24})),
            (Columns{{0, 0x81}, {3, 0x42}, {6, 0x24}}));  // 240 dpi: 1.5 units apart
  EXPECT_EQ(columns(b({ESC, 'Y', 4, 0, 0xFF, 0xFF, 0xFF, 0x0F})), (Columns{{0, 0xFF}, {12, 0xFF}}));
  EXPECT_EQ(columns(b({ESC, '*', 40, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3})),
            (Columns{{0, 0x010203}, {4, 0x010203}}));
  EXPECT_EQ(columns(b({ESC, '^', 1, 1, 0, 0x00, 0x80}), Model::NinePin), (Columns{{0, 1}}));
  // A right margin of 3 columns (108 units): of 60-dpi columns 6 units apart, 18 are printed.
  Interpreter printer(LetterHeight, Factory);
  printer.feed(b({ESC, 'Q', 3, ESC, 'K', 30, 0}) + std::string(30, '\xff'));
  EXPECT_EQ(printer.column(), 108);
  printer.endJob();
  EXPECT_EQ(allGlyphs(printer).size(), 18u);
}

TEST(EscpInterpreter, SequenceCutAcrossJobsReadsAsInOne) {
  const std::string bytes = b({ESC, 0x0F, ESC, 'K', 3, 0}) + "ABC" + b({ESC, '(', 'c', 4, 0}) +
                            "ABCDab\r\n" +
                            b({ESC, '.', 1, 'A', 'B', 2, 16, 0, 1, 'A', 'B', 0xFF, 'Q'}) + "c" +
                            b({ESC, '&', 0, 'A', 'B', 1, 2, 1}) + "ABCDEF" + b({1, 0, 1}) + "d" +
                            b({ESC, 'C', 0, 'A'}) + "e" + b({ESC, 'G'});
  const std::vector<Glyph> whole = printed(bytes + "f");
  ASSERT_EQ(whole.size(), 9u);  // six characters and three columns of dots
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    Interpreter printer(LetterHeight, Factory);
    printer.feed(bytes.substr(0, cut));
    printer.endJob();
    printer.feed(bytes.substr(cut) + "f");
    printer.endJob();
    EXPECT_EQ(allGlyphs(printer), whole);
  }
}

TEST(EscpInterpreter, ColumnsAndLinesAtBothPitches) {
  const std::vector<Glyph> pica = printed("ab\r\ncd\rE");
  EXPECT_EQ(pica, (std::vector<Glyph>{{0, 0, 'a', 36},
                                      {36, 0, 'b', 36},
                                      {0, 60, 'c', 36},
                                      {36, 60, 'd', 36},
                                      {0, 60, 'E', 36}}));
  // A line feed alone also goes back to the start of the line; blanks leave nothing.
  const std::vector<Glyph> condensed = printed(
      "\x0f\x1b"
      "0a \xff"
      "b\nc");
  EXPECT_EQ(condensed, (std::vector<Glyph>{{0, 0, 'a', 21}, {63, 0, 'b', 21}, {0, 45, 'c', 21}}));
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
    Interpreter printer(LetterHeight, Factory);
    printer.feed(c.setup + std::string(static_cast<std::size_t>(c.columns), 'x') + "yz");
    printer.endJob();
    const std::vector<Glyph> glyphs = allGlyphs(printer);
    ASSERT_EQ(glyphs.size(), static_cast<std::size_t>(c.columns + 2));
    const Glyph& last = glyphs[static_cast<std::size_t>(c.columns - 1)];
    EXPECT_EQ(last.y, 0);
    EXPECT_LE(last.x + last.width, CarriageWidth);
    EXPECT_EQ(glyphs[static_cast<std::size_t>(c.columns)].x, 0);
    EXPECT_EQ(glyphs[static_cast<std::size_t>(c.columns)].y, c.lineSpacing);
    EXPECT_EQ(printer.column(), 2 * last.width);
  }
}

struct CardGeometry {
  const char* mode;
  Settings switches;
  std::string setup;
  int plusApart;  // from the top left plus sign to the top right one
  int firstFold;  // below the top marks
  int secondFold;
  int bottomMarks;
};

TEST(EscpInterpreter, CardGeometryInBothModes) {
  const CardGeometry cases[] = {
      // 69 columns of 1/17.14 inch = 4.025 inches; 20, 24 and 29 lines of 1/8 inch.
      {"as the virtual printer starts", CardSettings, "", 1449, 900, 1080, 1305},
      {"after the setup", CardSettings, setupBytes(), 1449, 900, 1080, 1305},
      {"factory settings, after the setup", FactorySettings, setupBytes(), 1449, 900, 1080, 1305},
      // 6.9 inches; 20, 24 and 29 lines of 1/6 inch.
      {"factory settings", FactorySettings, "", 2484, 1200, 1440, 1740},
  };
  for (const CardGeometry& c : cases) {
    SCOPED_TRACE(c.mode);
    Interpreter printer(LetterHeight, {.powerOn = c.switches});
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

  // At factory settings, 6.5 inches a card: one to a sheet, each whole.
  Interpreter pica(LetterHeight, Factory);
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
    Interpreter printer(LetterHeight, Factory);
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
  Interpreter printer(LetterHeight, Factory);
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
  EXPECT_EQ(printer.pages()[0].glyphs, (std::vector<Glyph>{{36, 0, 'C', 36}}));
}

TEST(EscpInterpreter, EndlessInputKeepsAtMostItsGlyphsAndSheets) {
  // The glyph limit counts the whole run, also glyphs already handed over.
  Interpreter printer(LetterHeight, {.glyphLimit = 1000});
  const std::string line(5000, 'x');
  for (int job = 0; job < 3; ++job) {
    printer.feed(line);
    printer.endJob();
    printer.takeFinishedPages();
  }
  EXPECT_LE(printer.glyphsKept(), 1000u);
  EXPECT_EQ(printer.droppedGlyphs(), 14000u);

  // Past the sheet limit, what is printed is counted and left out, in both layouts.
  for (const Layout layout : {Layout::Jobs, Layout::Capture}) {
    Interpreter sheets(LetterHeight, {.layout = layout, .sheetLimit = 3});
    sheets.feed("AB\fC\fD\fEF\fG");
    sheets.endJob();
    ASSERT_EQ(sheets.pages().size(), 3u);
    EXPECT_EQ(sheets.pages()[2].glyphs.size(), 1u);
    EXPECT_EQ(sheets.droppedPastSheetLimit(), 3u);
    EXPECT_EQ(sheets.droppedGlyphs(), 0u);
    EXPECT_EQ(sheets.glyphsKept(), 4u);
  }
}

// The cards of a run: while the head is on a sheet, a later job may add to it.
TEST(EscpInterpreter, FinishedSheetsAreHandedOverAndTheOpenOneStays) {
  Interpreter printer(LetterHeight);
  EXPECT_EQ(printer.openPage(), nullptr);
  printer.feed(cardBytes());
  printer.endJob();
  EXPECT_TRUE(printer.takeFinishedPages().empty());
  ASSERT_NE(printer.openPage(), nullptr);
  const std::size_t oneCard = printer.openPage()->glyphs.size();
  printer.feed(cardBytes());
  printer.endJob();
  EXPECT_TRUE(printer.takeFinishedPages().empty());
  EXPECT_EQ(printer.openPage()->glyphs.size(), 2 * oneCard);
  printer.feed(cardBytes());
  printer.endJob();
  const std::vector<Page> finished = printer.takeFinishedPages();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].glyphs.size(), 2 * oneCard);
  EXPECT_EQ(printer.openPage()->glyphs.size(), oneCard);
  EXPECT_EQ(printer.glyphsKept(), oneCard);
  printer.newSheet();
  EXPECT_EQ(printer.openPage(), nullptr);
  EXPECT_EQ(printer.takeFinishedPages().size(), 1u);
}

// The '+' of the corner marks: a card whole on a sheet has all four of its own there.
std::vector<int> cornersOfSheets(const std::vector<Page>& pages) {
  std::vector<int> corners;
  for (const Page& page : pages)
    corners.push_back(static_cast<int>(std::count_if(
        page.glyphs.begin(), page.glyphs.end(), [](const Glyph& g) { return g.code == '+'; })));
  return corners;
}

// A capture has no jobs: what the sheets break at keeps every card whole, in either mode, on
// either paper, with the setup between the cards or not, with blank song lines and spine lines.
TEST(EscpInterpreter, CaptureOfSeveralCardsSplitsNone) {
  struct Case {
    const char* name;
    Settings switches;
    std::string between;  // sent before each card
    Paper paper;
    std::size_t cardsPerSheet;
  };
  const Case cases[] = {
      {"card switches, Letter", CardSettings, "", Letter, 2},
      {"card switches, A4", CardSettings, "", A4, 2},
      {"setup before each card, Letter", FactorySettings, setupBytes(), Letter, 2},
      {"factory settings, Letter", FactorySettings, "", Letter, 1},
      {"factory settings, A4", FactorySettings, "", A4, 1},
      {"setup and reset around each, A4", CardSettings, setupBytes(), A4, 2},
  };
  const std::string cards[] = {programCardBytes(12), programCardBytes(3),
                               programCardBytes(16, true), programCardBytes(7), cardBytes()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreter printer(printableHeight(c.paper),
                        {.powerOn = c.switches, .layout = Layout::Capture});
    std::vector<Page> pages;
    for (int round = 0; round < 2; ++round) {
      for (const std::string& card : cards) {
        printer.feed(c.between + card + (c.between.empty() ? "" : resetBytes()));
        for (Page& page : printer.takeFinishedPages()) pages.push_back(std::move(page));
      }
    }
    printer.newSheet();
    for (Page& page : printer.takeFinishedPages()) pages.push_back(std::move(page));
    const std::size_t sheets = (10 + c.cardsPerSheet - 1) / c.cardsPerSheet;
    EXPECT_EQ(cornersOfSheets(pages),
              std::vector<int>(sheets, 4 * static_cast<int>(c.cardsPerSheet)));
  }
}

TEST(EscpInterpreter, CaptureBreaksAtTheTallestGapAndSplitsOnlyWhatHasNone) {
  // Paper ten 1/6-inch lines high.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<int>> linesOfSheets;  // the y of each glyph, sheet by sheet
  };
  const auto feeds = [](int n) { return std::string(static_cast<std::size_t>(n), '\n'); };
  const Case cases[] = {
      {"a block taller than a sheet fills it",
       [] {
         std::string block;
         for (int i = 0; i < 11; ++i) block += "A\n";
         return block;
       }(),
       {{0, 60, 120, 180, 240, 300, 360, 420, 480, 540}, {0}}},
      // What lies below the gap moves on, a line of blanks too.
      {"the tallest gap",
       "A" + feeds(3) + "B\n \nC\nC\nC\nC\nC\nD",
       {{0}, {0, 120, 180, 240, 300, 360, 420}}},
      {"of equal gaps the lowest",
       "A" + feeds(3) + "B" + feeds(3) + "C\nD\nE\nF\nG",
       {{0, 180}, {0, 60, 120, 180, 240}}},
      {"a form feed ends the sheet", "A\n\n\fB", {{0}, {0}}},
      {"blanks alone above the gap make no sheet",
       "  " + feeds(3) + "A\nA\nA\nA\nA\nA\nA\nA",
       {{0, 60, 120, 180, 240, 300, 360, 420}}},
      {"fed far past the bottom", "A" + feeds(30) + "B", {{0}, {0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreter printer(600, {.powerOn = FactorySettings, .layout = Layout::Capture});
    printer.feed(c.bytes);
    std::vector<std::vector<int>> sheets;
    for (const Page& page : printer.pages()) {
      sheets.emplace_back();
      for (const Glyph& glyph : page.glyphs) sheets.back().push_back(glyph.y);
    }
    EXPECT_EQ(sheets, c.linesOfSheets);
  }
}

}  // namespace
}  // namespace vorlix::escp

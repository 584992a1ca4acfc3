// SPDX-License-Identifier: GPL-3.0-or-later
// The printer's commands, read back from the PDF it draws: where each character stands (pdftotext
// -bbox) and where each graphics dot is inked (the page rasterised by pdftoppm), in inches,
// against the figures of the command set's reference.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PdfReading.h"
#include "escp/Interpreter.h"
#include "escp/pdf/PdfRenderer.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

using namespace std::string_literals;

// What a capture prints, as `render` reads it from factory settings, drawn on Letter paper.
std::filesystem::path draw(const TempDir& dir, const std::string& bytes,
                           escp::Model model = escp::Model::TwentyFourPin) {
  escp::Settings powerOn = escp::FactorySettings;
  powerOn.model = model;
  escp::Interpreter printer(escp::printableHeight(escp::Letter),
                            {.powerOn = powerOn, .layout = escp::Layout::Capture});
  printer.feed(bytes);
  const auto path = dir.path() / "capture.pdf";
  writeFile(path, escp::renderPdf(printer.pages(), escp::Letter));
  return path;
}

const Word* findWord(const std::vector<Word>& words, const std::string& text) {
  for (const Word& word : words)
    if (word.text == text) return &word;
  return nullptr;
}

// A word and where it must stand: its left edge and its top, in inches from those of the "R"
// every capture begins with at the head's first position.
struct Placement {
  const char* what;
  std::string bytes;
  const char* word;
  double x;
  double y;
};

void expectPlacements(const std::vector<Placement>& cases,
                      escp::Model model = escp::Model::TwentyFourPin) {
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto pages = wordsOf(draw(dir, c.bytes, model));
    ASSERT_EQ(pages.size(), 1u);
    const Word* origin = findWord(pages[0], "R");
    const Word* word = findWord(pages[0], c.word);
    ASSERT_TRUE(origin && word);
    EXPECT_NEAR((word->xMin - origin->xMin) / 72, c.x, 0.001);
    EXPECT_NEAR((word->yMin - origin->yMin) / 72, c.y, 0.001);
  }
}

TEST(EscpCommands, VerticalMotion) {
  expectPlacements({
      {"ESC J n: n/180 inch down, the head staying in its column",
       "R\x1bJ\xb4"
       "B",
       "B", 0.1, 1.0},
      {"ESC 3 n: n/180-inch lines",
       "R\x1b"
       "3Z\r\nB",
       "B", 0, 0.5},
      {"ESC A n: n/60-inch lines",
       "R\x1b"
       "A\x0c\r\nB",
       "B", 0, 0.2},
      {"ESC + n: n/360-inch lines", "R\x1b+H\r\nB", "B", 0, 0.2},
      {"ESC 0: 1/8-inch lines",
       "R\x1b"
       "0\r\nB",
       "B", 0, 0.125},
      {"ESC 1: 7/72-inch lines",
       "R\x1b"
       "1\r\nB",
       "B", 0, 7.0 / 72},
      {"ESC 2: 1/6-inch lines",
       "R\x1b"
       "0\x1b"
       "2\r\nB",
       "B", 0, 1.0 / 6},
      {"ESC B and VT: to each vertical tab, at the start of the line",
       "\x1b"
       "B\x03\x07\x00R\x0b"
       "B\x0b"
       "C"s,
       "C", 0, 7.0 / 6},
      {"VT without tabs: one line",
       "R\x0b"
       "B",
       "B", 0, 1.0 / 6},
      {"VT past the last tab: the next form",
       "\x1b"
       "C\x00\x02\x1b"
       "B\x01\x00R\x0b\x0b"
       "B"s,
       "B", 0, 2.0},
      {"ESC C NUL n: a form of n inches",
       "\x1b"
       "C\x00\x02R\x0c"
       "B"s,
       "B", 0, 2.0},
      {"ESC C n: a form of n lines",
       "\x1b"
       "C\x09R\x0c"
       "B",
       "B", 0, 1.5},
      {"ESC N n: the last n lines of the form skipped",
       "\x1b"
       "C\x0c\x1bN\x06R\n\n\n\n\n\nB",
       "B", 0, 2.0},
      {"ESC O: no skip",
       "\x1b"
       "C\x0c\x1bN\x06\x1bOR\n\n\n\n\n\nB",
       "B", 0, 1.0},
  });
}

TEST(EscpCommands, HorizontalMotion) {
  expectPlacements({
      {"ESC $ nL nH: (nL + 256 nH)/60 inch from the left margin",
       "R\x1b$x\x00"
       "B"s,
       "B", 2.0, 0},
      {"ESC $ past the right margin: ignored", "R\x1b$\xff\x01 B", "B", 0.2, 0},
      {"ESC \\ nL nH: n/120 inch on",
       "R\x1b\\<\x00"
       "B"s,
       "B", 0.6, 0},
      {"ESC \\ backwards",
       "     R\x1b\\\xc4\xff"
       "B",
       "B", 0.1 - 0.5, 0},
      {"ESC \\ in letter quality: n/180 inch",
       "R\x1bx\x01\x1b\\Z\x00"
       "B"s,
       "B", 0.6, 0},
      {"HT: every eight characters", "R\tB", "B", 0.8, 0},
      {"ESC D: tabs at the columns given",
       "\x1b"
       "D\x05\x14\x00R\tB\tC"s,
       "C", 2.0, 0},
      {"BS: one character back",
       "R      \x08\x08\x08"
       "B",
       "B", 0.4, 0},
      {"ESC l n: a left margin of n columns", "R\r\n\x1bl\x05\r\nB", "B", 0.5, 2.0 / 6},
      {"ESC Q n: a right margin of n columns",
       "R\r\n\x1bQ\x05"
       "ABCDEF",
       "F", 0, 2.0 / 6},
      {"ESC SP n: n/120 inch after each character",
       "R\r\n\x1b \x0c"
       "ABC",
       "C", 0.4, 1.0 / 6},
      {"ESC a 1: centred between the margins",
       "R\r\n\x1b"
       "a\x01\x1bQ\x14"
       "BB\r\n",
       "BB", 0.9, 1.0 / 6},
      {"ESC a 2: against the right margin",
       "R\r\n\x1b"
       "a\x02\x1bl\x02"
       "BB\r\n",
       "BB", 7.8, 1.0 / 6},
      {"ESC f 0 n: n spaces",
       "R\x1b"
       "f\x00\x04"
       "B"s,
       "B", 0.5, 0},
  });
}

// The same capture read by the 24-pin printer and by the 9-pin one: where the two command sets
// differ in their units, and a command one of them lacks read by its length and left undone.
TEST(EscpCommands, TheTwoModels) {
  struct Both {
    const char* what;
    std::string bytes;
    const char* word;
    double x24, y24;  // where the word stands, read by the 24-pin printer
    double x9, y9;    // ... by the 9-pin one
  };
  const std::string image = "\x1b*\x27\x02\x00"s + std::string(6, 'A');
  const Both cases[] = {
      {"ESC J n: n/180 or n/216 inch",
       "R\x1bJ\xb4"
       "B",
       "B", 0.1, 1.0, 0.1, 180.0 / 216},
      {"ESC 3 n: n/180- or n/216-inch lines",
       "R\x1b"
       "3Z\r\nB",
       "B", 0, 0.5, 0, 90.0 / 216},
      {"ESC 3 1 for 216 lines: 1/216 inch never drifts",
       "\x1b"
       "3\x01R" +
           std::string(432, '\n') + "B",
       "B", 0, 432.0 / 180, 0, 2.0},
      {"ESC A n: n/60- or n/72-inch lines",
       "R\x1b"
       "A\x0c\r\nB",
       "B", 0, 0.2, 0, 1.0 / 6},
      {"ESC + n: 24-pin only", "R\x1b+H\r\nB", "B", 0, 0.2, 0, 1.0 / 6},
      {"ESC j n: 9-pin only", "R\n\n\n   B\x1bjl C", "C", 0.5, 0.5, 0.5, 0},
      {"ESC \\ in letter quality: 1/180 or 1/120 inch",
       "R\x1bx\x01\x1b\\<\x00"
       "B"s,
       "B", 0.1 + 60.0 / 180, 0, 0.6, 0},
      {"ESC SP in letter quality: 1/180 or 1/120 inch", "R\x1bx\x01\x1b \x0c B", "B",
       0.2 + 12.0 / 180, 0, 0.3, 0},
      {"ESC g: 24-pin only", "R\x1bg     B", "B", 0.1 + 5.0 / 15, 0, 0.6, 0},
      {"ESC * 39: a 24-pin density, skipped by its length on the 9-pin printer", "R " + image + "B",
       "B", 0.2 + 2.0 / 180, 0, 0.2, 0},
      {"ESC ^: 9-pin only",
       "R \x1b^\x00\x02\x00"
       "AAAAB"s,
       "B", 0.2, 0, 0.2 + 2.0 / 60, 0},
  };
  std::vector<Placement> twentyFourPin;
  std::vector<Placement> ninePin;
  for (const Both& c : cases) {
    twentyFourPin.push_back({c.what, c.bytes, c.word, c.x24, c.y24});
    ninePin.push_back({c.what, c.bytes, c.word, c.x9, c.y9});
  }
  expectPlacements(twentyFourPin);
  expectPlacements(ninePin, escp::Model::NinePin);
}

// ESC p 1: each character as wide as the printer's width table has it (in 1/360 inch on the
// 24-pin printer, 1/120 inch on the 9-pin one), with the space between characters, condensed,
// double width and the scripts as the reference has them; X stands after the characters.
TEST(EscpCommands, ProportionalSpacing) {
  const std::string on = "R\r\n\x1bp\x01";
  const double line = 1.0 / 6;
  expectPlacements({
      {"digits and the space: 30/360 inch each", on + "0123 X", "X", 5 * 30.0 / 360, line},
      {"narrow letters", on + "ill X", "X", (3 * 15 + 30) / 360.0, line},
      {"wide letters", on + "MW X", "X", (2 * 48 + 30) / 360.0, line},
      {"ESC SP n: n/180 inch after each character",
       on + "\x1b \x06"
            "0123 X",
       "X", 5 * (30 + 12) / 360.0, line},
      {"condensed: 7/12 of the width",
       "R\r\n\x0f\x1bp\x01"
       "0 X",
       "X", 2 * 18 / 360.0, line},
      {"double width",
       on + "\x1bW\x01"
            "0 X",
       "X", 2 * 60 / 360.0, line},
      {"superscript: two thirds of the width", on + "\x1bS\x00"s + "0 \x1bTX", "X", 2 * 20 / 360.0,
       line},
      {"ESC ! 2: proportional by master select",
       "R\r\n\x1b!\x02"
       "0 X",
       "X", 2 * 30 / 360.0, line},
      {"ESC p 0: the pitch again", on + "\x1bp\x00"s + "0 X", "X", 0.2, line},
  });
  expectPlacements(
      {
          {"the 9-pin printer's widths: 1/120 inch", on + "0123 X", "X", (3 * 12 + 8 + 12) / 120.0,
           line},
          {"ESC SP n on the 9-pin printer: n/120 inch",
           on + "\x1b \x06"
                "0 X",
           "X", 2 * (12 + 6) / 120.0, line},
      },
      escp::Model::NinePin);
  // Proportional characters are drawn in a proportional face.
  TempDir dir;
  const auto pdf = draw(dir, "R\x1bp\x01Wi\x1b\x34Wi");
  EXPECT_NE(pdfFonts(pdf).find("+DejaVuSerif "), std::string::npos) << pdfFonts(pdf);
  EXPECT_NE(pdfFonts(pdf).find("+DejaVuSerif-Italic "), std::string::npos) << pdfFonts(pdf);
}

// ESC a 3: a line the right margin ends is spread to both margins, the space left shared
// between its words, and the word the margin cut starts the next line; a line ended before the
// margin, or one of less than three quarters of the width, stays left-aligned. The margin is
// 2 inches from the left edge; a pica column is 0.1 inch.
TEST(EscpCommands, FullJustification) {
  const std::string justified =
      "R\r\n\x1bQ\x14\x1b"
      "a\x03";
  const std::string full = justified + "aaa bbb ccc dddd eeee\r\nfff ggg\r\n";
  const std::string exact = justified + "aaa bbb ccc ddddddd eee\r\n";
  const std::string cut(18, 'c');
  const std::string narrow = justified + "aa bb " + cut + "\r\n";
  const double line = 1.0 / 6;
  const double gap = 0.4 / 3;  // 0.4 inch left over, shared by three blanks
  expectPlacements({
      {"the first word stays at the left margin", full, "aaa", 0, line},
      {"the space left shared between the blanks", full, "bbb", 0.4 + gap, line},
      {"... each blank's share", full, "ccc", 0.8 + 2 * gap, line},
      {"the last word ends at the right margin", full, "dddd", 2.0 - 0.4, line},
      {"the word the margin cut starts the next line", full, "eeee", 0, 2 * line},
      {"a line ended by CR LF: left-aligned", full, "ggg", 0.4, 3 * line},
      {"a line filled up to a blank: spread", exact, "ddddddd", 1.3, line},
      {"... and the next word on the next line", exact, "eee", 0, 2 * line},
      {"a line of less than three quarters of the width: left-aligned", narrow, "bb", 0.3, line},
      {"... and the word it cut on the next", narrow, cut.c_str(), 0, 2 * line},
  });
}

// The width of a word of characters, in inches: its pitch and double width.
struct Width {
  const char* what;
  std::string setup;  // printed after "R\r\n", before the characters
  int characters;
  double width;
};

TEST(EscpCommands, CharacterSizes) {
  const Width cases[] = {
      {"pica", "", 10, 1.0},
      {"ESC M: elite", "\x1bM", 12, 1.0},
      {"ESC g: 15 per inch", "\x1bg", 15, 1.0},
      {"SI: condensed", "\x0f", 12, 0.7},
      {"ESC SI then DC2: condensed and back", "\x1b\x0f\x12", 10, 1.0},
      {"ESC M and SI: 20 per inch", "\x1bM\x0f", 20, 1.0},
      {"ESC W 1: double width", "\x1bW\x01", 5, 1.0},
      {"ESC W 0: single width again", "\x1bW1\x1bW0", 10, 1.0},
      {"SO: double width for the line", "\x0e", 5, 1.0},
      {"SO ends with the line", "\x0e\r\n", 10, 1.0},
      {"DC4 ends it", "\x0e\x14", 10, 1.0},
      {"ESC ! 33: elite, double width", "\x1b!!", 6, 1.0},
      {"ESC ! 4: condensed", "\x1b!\x04", 12, 0.7},
  };
  for (const Width& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string word(static_cast<std::size_t>(c.characters), 'M');
    const auto pages = wordsOf(draw(dir, "R\r\n" + c.setup + word));
    ASSERT_EQ(pages.size(), 1u);
    const Word* found = findWord(pages[0], word);
    ASSERT_TRUE(found);
    EXPECT_NEAR((found->xMax - found->xMin) / 72, c.width, 0.002);
  }
}

// Styles: the face each is drawn in, and how tall and where in its line a character stands.
TEST(EscpCommands, CharacterStyles) {
  struct Style {
    const char* what;
    std::string bytes;
    const char* font;  // the face the word is drawn in
    double height;     // the word's height, against a plain character's
    double top;        // the word's top below the plain character's, in inches
  };
  const Style cases[] = {
      {"plain", "", "DejaVuSansMono", 1, 0},
      {"ESC E: emphasized",
       "\x1b"
       "E",
       "DejaVuSansMono-Bold", 1, 0},
      {"ESC G: double strike", "\x1bG", "DejaVuSansMono-Bold", 1, 0},
      {"ESC 4: italic",
       "\x1b"
       "4",
       "DejaVuSansMono-Oblique", 1, 0},
      {"ESC ! 72: emphasized italic", "\x1b!H", "DejaVuSansMono-BoldOblique", 1, 0},
      {"ESC w 1: double height, downward", "\x1bw\x01", "DejaVuSansMono", 2, 0},
      {"ESC S 0: superscript", "\x1bS\x00"s, "DejaVuSansMono", 2.0 / 3, 0},
      {"ESC S 1: subscript", "\x1bS\x01", "DejaVuSansMono", 2.0 / 3, 0.06},
  };
  TempDir plainDir;
  const auto plain = wordsOf(draw(plainDir, "R\r\nX"));
  ASSERT_EQ(plain.size(), 1u);
  const Word* reference = findWord(plain[0], "X");
  ASSERT_TRUE(reference);
  const double plainHeight = reference->yMax - reference->yMin;
  for (const Style& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The style applies to X alone: R is plain, in a face of its own only when X is plain.
    const auto pdf = draw(dir, "\r\n" + c.bytes + "X");
    const auto pages = wordsOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const Word* word = findWord(pages[0], "X");
    ASSERT_TRUE(word);
    EXPECT_NEAR((word->yMax - word->yMin) / plainHeight, c.height, 0.01);
    EXPECT_NEAR((word->yMin - reference->yMin) / 72, c.top, 0.01);
    EXPECT_NE(pdfFonts(pdf).find(std::string("+") + c.font + " "), std::string::npos)
        << pdfFonts(pdf);
  }
}

TEST(EscpCommands, CharacterTables) {
  struct Table {
    const char* what;
    std::string bytes;
    const char* text;  // as pdftotext gives it
  };
  const Table cases[] = {
      {"USA", "#$@[\\]^`{|}~", "#$@[\\]^`{|}~"},
      {"ESC R 2: Germany", "\x1bR\x02#$@[\\]^`{|}~", "#$§ÄÖÜ^`äöüß"},
      {"ESC R 4: Denmark I", "\x1bR\x04[\\]{|}", "ÆØÅæøå"},
      {"ESC R 3: the United Kingdom", "\x1bR\x03#", "£"},
      {"ESC R 64: a set not held, ignored", "\x1bR@#", "#"},
      {"PC437", "\x82\x9c\xb0\xc9\xe1", "é£░╔ß"},
      {"ESC ( t: PC850 into slot 1", "\x1b(t\x03\x00\x01\x03\x00\x1bt\x01\x9d\xb5\xd1"s, "ØÁÐ"},
      {"ESC t 0: the italic table", "\x1bt\x00\xc1\xe2"s, "Ab"},
      {"ESC = : the high bit cleared", "\x1b=\xc1", "A"},
  };
  for (const Table& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto pdf = draw(dir, c.bytes);
    std::string text = layoutText(pdf);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
    EXPECT_EQ(text, c.text);
  }
  // Codes 128-159 are printed from code page 437, or taken as control codes after ESC 7:
  // 0x8A is a line feed.
  TempDir dir;
  const auto printed = wordsOf(draw(dir, "R\x8a"));
  const auto controls = wordsOf(draw(dir,
                                     "\x1b"
                                     "7R\x8a"
                                     "B"));
  ASSERT_EQ(printed.size(), 1u);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_TRUE(findWord(printed[0], "R\u00e8"));
  const Word* r = findWord(controls[0], "R");
  const Word* b = findWord(controls[0], "B");
  ASSERT_TRUE(r && b);
  EXPECT_NEAR(b->xMin, r->xMin, 0.001);
  EXPECT_NEAR((b->yMin - r->yMin) / 72, 1.0 / 6, 0.001);
}

// The page's pixels at 720 per inch from the head's first position, `inches` across and down.
class Raster {
 public:
  static constexpr int PerInch = 720;
  Raster(const std::filesystem::path& pdf, double inches) {
    const int origin = PerInch / 4;
    side_ = static_cast<int>(inches * PerInch);
    const std::string pgm =
        commandOutput("pdftoppm -r 720 -gray -f 1 -l 1 -x " + std::to_string(origin) + " -y " +
                      std::to_string(origin) + " -W " + std::to_string(side_) + " -H " +
                      std::to_string(side_) + " '" + pdf.string() + "'");
    const std::string header =
        "P5\n" + std::to_string(side_) + " " + std::to_string(side_) + "\n255\n";
    if (pgm.size() == header.size() + static_cast<std::size_t>(side_) * side_ &&
        pgm.starts_with(header))
      gray_ = pgm.substr(header.size());
  }
  bool valid() const { return !gray_.empty(); }
  bool inked(int x, int y) const {
    return x >= 0 && y >= 0 && x < side_ && y < side_ &&
           static_cast<unsigned char>(gray_[static_cast<std::size_t>(y) * side_ + x]) < 128;
  }
  bool inkedAt(double xInches, double yInches) const {
    return inked(static_cast<int>(std::lround(xInches * PerInch)),
                 static_cast<int>(std::lround(yInches * PerInch)));
  }
  // The separate spots of ink.
  int spots() const {
    std::vector<bool> seen(gray_.size());
    int count = 0;
    for (int y = 0; y < side_; ++y) {
      for (int x = 0; x < side_; ++x) {
        if (!inked(x, y) || seen[static_cast<std::size_t>(y) * side_ + x]) continue;
        ++count;
        std::vector<std::pair<int, int>> stack{{x, y}};
        seen[static_cast<std::size_t>(y) * side_ + x] = true;
        while (!stack.empty()) {
          const auto [px, py] = stack.back();
          stack.pop_back();
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = px + dx, ny = py + dy;
            if (!inked(nx, ny) || seen[static_cast<std::size_t>(ny) * side_ + nx]) continue;
            seen[static_cast<std::size_t>(ny) * side_ + nx] = true;
            stack.push_back({nx, ny});
          }
        }
      }
    }
    return count;
  }

 private:
  int side_ = 0;
  std::string gray_;
};

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int value : values) out += static_cast<char>(value);
  return out;
}

// Each density's columns at its real pitch, each pin at its own: a dot of pin p of column c
// centred c columns and p pins from the head's first position.
TEST(EscpCommands, GraphicsDotForDot) {
  struct Dot {
    double x, y;
  };
  struct Image {
    const char* what;
    std::string bytes;
    std::vector<Dot> dots;
    escp::Model model = escp::Model::TwentyFourPin;
  };
  const Image cases[] = {
      {"ESC K: 60 dpi, 8 pins 1/60 inch apart",
       bytes({27, 'K', 3, 0, 0x80, 0, 0x01}),
       {{0, 0}, {2.0 / 60, 7.0 / 60}}},
      {"ESC L: 120 dpi", bytes({27, 'L', 3, 0, 0x80, 0, 0x01}), {{0, 0}, {2.0 / 120, 7.0 / 60}}},
      {"ESC Z: 240 dpi",
       bytes({27, 'Z', 5, 0, 0x80, 0, 0, 0, 0x40}),
       {{0, 0}, {4.0 / 240, 1.0 / 60}}},
      {"ESC * 4: 80 dpi", bytes({27, '*', 4, 3, 0, 0x80, 0, 0x80}), {{0, 0}, {2.0 / 80, 0}}},
      {"ESC * 6: 90 dpi", bytes({27, '*', 6, 3, 0, 0x80, 0, 0x80}), {{0, 0}, {2.0 / 90, 0}}},
      {"ESC * 39: 180 dpi, 24 pins 1/180 inch apart",
       bytes({27, '*', 39, 3, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x01}),
       {{0, 0}, {2.0 / 180, 23.0 / 180}}},
      {"ESC * 32: 60 dpi, 24 pins",
       bytes({27, '*', 32, 2, 0, 0, 0x80, 0, 0, 0, 0x04}),
       {{0, 8.0 / 180}, {1.0 / 60, 21.0 / 180}}},
      {"ESC ^ 0 on the 9-pin printer: 60 dpi, 9 pins 1/72 inch apart",
       bytes({27, '^', 0, 3, 0, 0x80, 0, 0, 0, 0, 0x80}),
       {{0, 0}, {2.0 / 60, 8.0 / 72}},
       escp::Model::NinePin},
      {"ESC ? K 4: ESC K reassigned to 80 dpi",
       bytes({27, '?', 'K', 4, 27, 'K', 3, 0, 0x80, 0, 0x80}),
       {{0, 0}, {2.0 / 80, 0}}},
  };
  for (const Image& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Raster raster(draw(dir, c.bytes, c.model), 0.5);
    ASSERT_TRUE(raster.valid());
    EXPECT_EQ(raster.spots(), static_cast<int>(c.dots.size()));
    for (const Dot& dot : c.dots) {
      EXPECT_TRUE(raster.inkedAt(dot.x, dot.y)) << dot.x << ", " << dot.y;
      // A dot is no wider than 0.3 mm: 1/72 inch beside its centre there is no ink.
      EXPECT_FALSE(raster.inkedAt(dot.x + 1.0 / 72, dot.y));
    }
  }
  // After an image the head stands after its last column.
  TempDir dir;
  std::string image = bytes({27, 'K', 60, 0});
  image += std::string(60, '\0');
  const auto pages = wordsOf(draw(dir, "R\r" + image + "B"));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_TRUE(findWord(pages[0], "B"));
  EXPECT_NEAR((findWord(pages[0], "B")->xMin - findWord(pages[0], "R")->xMin) / 72, 1.0, 0.001);
}

}  // namespace
}  // namespace vorlix::test

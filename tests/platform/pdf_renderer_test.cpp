// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "PdfReading.h"
#include "escp/Interpreter.h"
#include "escp/pdf/PdfAssembly.h"
#include "escp/pdf/PdfRenderer.h"
#include "support/CardBytes.h"
#include "support/Rig.h"
#include "text/Cp437.h"

namespace vorlix::test {
namespace {

using escp::Interpreter;

// The pages of these jobs, printed one after another on `paper` by a printer with `switches`.
std::vector<escp::Page> print(const std::vector<std::string>& jobs,
                              const escp::Paper& paper = escp::Letter,
                              const escp::Settings& switches = escp::FactorySettings) {
  // One interpreter takes every job, so settings a job leaves behind still hold for the next; the
  // card test relies on this when it sends the setup as a job of its own before the card.
  Interpreter printer(escp::printableHeight(paper), {.powerOn = switches});
  for (const std::string& job : jobs) {
    printer.feed(job);
    printer.endJob();
  }
  return printer.pages();
}

std::filesystem::path renderTo(const TempDir& dir, const std::vector<escp::Page>& pages,
                               const escp::Paper& paper = escp::Letter) {
  // The name is fixed, so a second render into the same directory replaces the first. Read what
  // you need from one PDF before rendering the next.
  const auto path = dir.path() / "out.pdf";
  writeFile(path, escp::renderPdf(pages, paper));
  return path;
}

// One way to bring the printer to its settings: `switches` are those it powers on with, `setup` is
// printed as a separate job before the card and may be empty.
struct Measured {
  const char* mode;
  escp::Settings switches;
  std::string setup;
  CardMeasures expected;
};

TEST(PdfRenderer, CardMeasuresOnThePdfAsOnPaper) {
  // The distances are in inches, the left edge in points (18 is a quarter inch). The box differs
  // from factory settings by pitch and line spacing: 69 columns of 7/120 inch make 4.025 where
  // pica gives 6.9, and 20 lines of 1/8 inch make 2.5 where 1/6-inch lines give 10/3.
  const CardMeasures box{4.025, 2.5, 3.0, 3.625, 18.0};
  const Measured cases[] = {
      {"the virtual printer's switches", escp::CardSettings, "", box},
      {"after the setup", escp::FactorySettings, setupBytes(), box},
      {"factory settings", escp::FactorySettings, "", {6.9, 10.0 / 3, 4.0, 29.0 / 6, 18.0}},
  };
  for (const Measured& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    const auto pages =
        wordsOf(renderTo(dir, print({c.setup, cardBytes()}, escp::Letter, c.switches)));
    ASSERT_EQ(pages.size(), 1u);
    const CardMeasures card = measureCard(pages[0]);
    EXPECT_NEAR(card.plusApart, c.expected.plusApart, 0.001);
    EXPECT_NEAR(card.firstFold, c.expected.firstFold, 0.001);
    EXPECT_NEAR(card.secondFold, c.expected.secondFold, 0.001);
    EXPECT_NEAR(card.bottomMarks, c.expected.bottomMarks, 0.001);
    // The head starts a quarter inch from the left edge: the folds' first hyphen is in column 1.
    EXPECT_NEAR(card.left, c.expected.left, 0.001);
  }
}

TEST(PdfRenderer, EachCharacterFillsOneColumn) {
  TempDir dir;
  // The literal is split after \x0f because a hex escape takes in every hex digit that follows,
  // and A to F are hex digits. Condensed starts after the first line and ends with DC2 before the
  // last; double strike is switched on just before that DC2, so only the last line shows it.
  const auto pages = wordsOf(renderTo(dir, print({"ABCDEFGHIJ\r\n\x1b\x0f"
                                                  "ABCDEFGHIJ\x1bG\x12\r\nABCDEFGHIJ"})));
  ASSERT_EQ(pages.size(), 1u);
  const auto width = [&](std::size_t i) { return pages[0][i].xMax - pages[0][i].xMin; };
  ASSERT_EQ(pages[0].size(), 3u);
  EXPECT_NEAR(width(0), 72.0, 0.01);                 // ten pica columns: one inch
  // 72 * 10 * 7 / 120 is 42 points.
  EXPECT_NEAR(width(1), 72.0 * 10 * 7 / 120, 0.01);  // ten condensed ones
  EXPECT_NEAR(width(2), 72.0, 0.01);                 // double strike keeps the pitch
  // Condensed characters keep their height.
  EXPECT_NEAR(pages[0][1].yMax - pages[0][1].yMin, pages[0][0].yMax - pages[0][0].yMin, 0.01);
}

TEST(PdfRenderer, PaperAtItsRealSize) {
  struct Case {
    escp::Paper paper;
    const char* size;
  };
  // The same paper goes to the interpreter, for its printable height, and to the renderer, for the
  // page size. The third is made up here, to show that a size needs no predefined constant.
  for (const Case& c :
       {Case{escp::Letter, "612 x 792 pts (letter)"}, Case{escp::A4, "595.276 x 841.89 pts (A4)"},
        Case{escp::Paper{"a5", 419.528, 595.276}, "419.528 x 595.276 pts"}}) {
    TempDir dir;
    EXPECT_NE(pdfInfo(renderTo(dir, print({"A"}, c.paper), c.paper)).find(c.size),
              std::string::npos)
        << c.size;
  }
}

TEST(PdfRenderer, TextIsSearchableInEveryCharacter) {
  // Codes 32 to 255 without 127 are 223 characters, printed below as lines of 80, 80 and 63.
  std::string all;
  for (int code = 32; code < 256; ++code)
    if (code != 127) all += static_cast<char>(code);
  TempDir dir;
  const std::string text = layoutText(renderTo(
      dir, print({all.substr(0, 80) + "\r\n" + all.substr(80, 80) + "\r\n" + all.substr(160)})));
  std::string expected;
  for (std::size_t from = 0; from < all.size(); from += 80) {
    // The no-break space is code 255, the last one printed. It takes two bytes in UTF-8, becomes
    // one space, and then goes with the other blanks at the line's end.
    std::string line = cp437ToUtf8(all.substr(from, 80));
    // pdftotext gives blanks as spaces.
    for (std::size_t at; (at = line.find("\u00a0")) != std::string::npos;) line.replace(at, 2, " ");
    while (line.back() == ' ') line.pop_back();
    expected += line + "\n";
  }
  // The first character expected is the space of code 32, which begins the line; it is dropped so
  // the match does not depend on how the margin is laid out.
  EXPECT_NE(text.find(expected.substr(1)), std::string::npos) << text;
}

TEST(PdfRenderer, EmbedsOnlyTheFacesAndGlyphsUsed) {
  TempDir dir;
  const std::string plain = pdfFonts(renderTo(dir, print({cardBytes()})));
  // The plus sign ends the tag of a subset font, and the space after the name keeps the bold face
  // from matching.
  EXPECT_NE(plain.find("+DejaVuSansMono "), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Bold"), std::string::npos) << plain;
  EXPECT_EQ(plain.find(" no "), std::string::npos) << plain;  // embedded, subset, with Unicode

  const std::string bold =
      pdfFonts(renderTo(dir, print({cardBytes()}, escp::Letter, escp::CardSettings)));
  EXPECT_NE(bold.find("+DejaVuSansMono-Bold "), std::string::npos) << bold;
  // With these switches the whole card is bold, so the regular face must not be embedded at all.
  EXPECT_EQ(bold.find("+DejaVuSansMono "), std::string::npos) << bold;
  EXPECT_EQ(bold.find(" no "), std::string::npos) << bold;
}

TEST(PdfRenderer, RandomBytesMakeValidPdfs) {
  // The seed is fixed so that a failing run can be repeated.
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> byte(0, 255);
  // The `s` suffix keeps the NUL and what follows it; a plain literal would end there. ESC stands
  // three times so that it is drawn more often.
  const std::string favourites = "\x1b\x1b\x1b\r\n\f\x0f\x12\x00*.(&KCBD"s;
  TempDir dir;
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE(run);
    Interpreter printer(escp::printableHeight(escp::Letter),
                        {.layout = run % 2 ? escp::Layout::Capture : escp::Layout::Jobs});
    for (int i = 0; i < 4000; ++i) {
      // A quarter of the draws, those below 64, pick a favourite instead of standing for
      // themselves: 20 gives index 20 % 17 = 3, a carriage return. The rest are sent as drawn.
      const int b = byte(random);
      printer.feed(static_cast<std::uint8_t>(
          b < 64 ? favourites[static_cast<std::size_t>(b) % favourites.size()] : b));
      // About one byte in 2048 (1/256 times 32/256) ends a job, so a run of 4000 has about two
      // such breaks at random places.
      if (b == 255 && byte(random) < 32) printer.endJob();
    }
    printer.endJob();
    const auto path = renderTo(dir, printer.pages());
    // A run that leaves no pages must still give a PDF of one page.
    EXPECT_EQ(pageCount(path), std::max<int>(1, static_cast<int>(printer.pages().size())));
  }
}

// The pages of a run put together one job at a time: each page as drawn, the fonts once.
TEST(PdfRenderer, AssemblyCopiesPagesAndKeepsOneCopyOfEachFont) {
  TempDir dir;
  escp::PdfAssembly assembly(escp::Letter);
  Interpreter printer(escp::printableHeight(escp::Letter));
  std::vector<int> songs;
  // Tells the assembly whether the last page of the previous call was still open. If so, the first
  // page of the next call is that same sheet with more on it, and must not count as another.
  bool openDrawn = false;
  for (int card = 0; card < 9; ++card) {
    // Cards of every length, and one with characters past ASCII.
    const std::string bytes =
        card == 4 ? "\r\n  \x82t\x82 \xc9\xcd\xbb\r\n" : programCardBytes(card + 1);
    printer.feed(bytes);
    printer.endJob();
    // The finished pages are taken out of the printer, while the open one is copied, since the
    // next card may still print on it. The order matters: the open page has to come last.
    std::vector<escp::Page> pages = printer.takeFinishedPages();
    const escp::Page* open = printer.openPage();
    if (open) pages.push_back(*open);
    assembly.add(pages, openDrawn);
    openDrawn = open != nullptr;
  }
  const auto path = dir.path() / "run.pdf";
  std::string pdf;
  assembly.write([&pdf](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  });
  writeFile(path, pdf);
  EXPECT_TRUE(qpdfCheckPasses(path));
  EXPECT_EQ(pageCount(path), static_cast<int>(assembly.pageCount()));
  // Nine cards: three sheets of two and one of three.
  EXPECT_EQ(assembly.pageCount(), 4u);  // two to a sheet, the short one beside two
  // Every card's text as printed, on its own sheet, in order.
  const std::string text = layoutText(path);
  // The search goes on from the last match, which checks the order too. A text not found leaves
  // the position alone, so the later ones are still looked for.
  std::size_t from = 0;
  for (const char* want : {"Song 1", "Song 2", "Song 3", "Song 4",
                           "\u00e9t\u00e9 \u2554\u2550\u2557", "Song 6", "Song 9"}) {
    const std::size_t at = text.find(want, from);
    EXPECT_NE(at, std::string::npos) << want;
    if (at != std::string::npos) from = at;
  }
  // One embedded font for the ASCII cards, one for the card past it.
  const std::string fonts = pdfFonts(path);
  // pdffonts ends each line with the font's object number and generation, ten characters wide, so
  // the set counts distinct font objects.
  std::set<std::string> objects;
  std::istringstream lines(fonts);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("DejaVuSansMono") != std::string::npos)
      objects.insert(line.substr(line.size() - 10));
  EXPECT_LE(objects.size(), 3u) << fonts;
  EXPECT_LT(pdf.size(), 60'000u);

  // A sink that takes no more fails the writing.
  EXPECT_THROW(assembly.write([](std::string_view) { return false; }), escp::RenderFailure);
}

}  // namespace
}  // namespace vorlix::test

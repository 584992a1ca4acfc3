#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "PdfReading.h"
#include "escp/Interpreter.h"
#include "escp/pdf/PdfRenderer.h"
#include "support/CardBytes.h"
#include "support/Rig.h"
#include "text/Cp437.h"

namespace vorlix::test {
namespace {

using escp::Interpreter;

// The pages of these jobs, printed one after another on `paper`.
std::vector<escp::Page> print(const std::vector<std::string>& jobs,
                              const escp::Paper& paper = escp::Letter) {
  Interpreter printer(escp::printableHeight(paper));
  for (const std::string& job : jobs) {
    printer.feed(job);
    printer.endJob();
  }
  return printer.pages();
}

std::filesystem::path renderTo(const TempDir& dir, const std::vector<escp::Page>& pages,
                               const escp::Paper& paper = escp::Letter) {
  const auto path = dir.path() / "out.pdf";
  writeFile(path, escp::renderPdf(pages, paper));
  return path;
}

std::vector<const Word*> wordsNamed(const std::vector<Word>& words, const std::string& text) {
  std::vector<const Word*> found;
  for (const Word& word : words)
    if (word.text == text) found.push_back(&word);
  std::sort(found.begin(), found.end(), [](const Word* a, const Word* b) {
    return a->yMin != b->yMin ? a->yMin < b->yMin : a->xMin < b->xMin;
  });
  return found;
}

struct Measured {
  const char* mode;
  std::string setup;
  double plusApart;  // inches between the plus signs of the top corner marks
  double firstFold;  // inches below the top corner marks
  double secondFold;
  double bottomMarks;
};

TEST(PdfRenderer, CardMeasuresOnThePdfAsOnPaper) {
  const Measured cases[] = {
      {"after the setup", setupBytes(), 4.025, 2.5, 3.0, 3.625},
      {"at power-on", "", 6.9, 10.0 / 3, 4.0, 29.0 / 6},
  };
  for (const Measured& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    const auto pages = wordsOf(renderTo(dir, print({c.setup, cardBytes()})));
    ASSERT_EQ(pages.size(), 1u);
    const auto left = wordsNamed(pages[0], "+-");
    const auto right = wordsNamed(pages[0], "-+");
    const auto folds = wordsNamed(pages[0], "-");
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(folds.size(), 4u);  // columns 1 and 71 of both fold lines
    const double top = left[0]->yMin;
    // The plus sign is the first half of "+-" and the second half of "-+".
    const double rightPlus = (right[0]->xMin + right[0]->xMax) / 2;
    EXPECT_NEAR((rightPlus - left[0]->xMin) / 72, c.plusApart, 0.001);
    EXPECT_NEAR((folds[0]->yMin - top) / 72, c.firstFold, 0.001);
    EXPECT_NEAR((folds[2]->yMin - top) / 72, c.secondFold, 0.001);
    EXPECT_NEAR((left[1]->yMin - top) / 72, c.bottomMarks, 0.001);
    // The head starts a quarter inch from the left edge: the folds' first hyphen is in column 1.
    EXPECT_NEAR(folds[0]->xMin, 18.0, 0.001);
  }
}

TEST(PdfRenderer, EachCharacterFillsOneColumn) {
  TempDir dir;
  const auto pages = wordsOf(renderTo(dir, print({"ABCDEFGHIJ\r\n\x1b\x0f"
                                                  "ABCDEFGHIJ\x1bG\x12\r\nABCDEFGHIJ"})));
  ASSERT_EQ(pages.size(), 1u);
  const auto width = [&](std::size_t i) { return pages[0][i].xMax - pages[0][i].xMin; };
  ASSERT_EQ(pages[0].size(), 3u);
  EXPECT_NEAR(width(0), 72.0, 0.01);                 // ten pica columns: one inch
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
  for (const Case& c : {Case{escp::Letter, "612 x 792 pts (letter)"},
                        Case{escp::A4, "595.276 x 841.89 pts (A4)"}}) {
    TempDir dir;
    EXPECT_NE(pdfInfo(renderTo(dir, print({"A"}, c.paper), c.paper)).find(c.size),
              std::string::npos)
        << c.size;
  }
}

TEST(PdfRenderer, TextIsSearchableInEveryCharacter) {
  std::string all;
  for (int code = 32; code < 256; ++code)
    if (code != 127) all += static_cast<char>(code);
  TempDir dir;
  const std::string text = layoutText(renderTo(
      dir, print({all.substr(0, 80) + "\r\n" + all.substr(80, 80) + "\r\n" + all.substr(160)})));
  std::string expected;
  for (std::size_t from = 0; from < all.size(); from += 80) {
    std::string line = cp437ToUtf8(all.substr(from, 80));
    // pdftotext gives blanks as spaces.
    for (std::size_t at; (at = line.find("\u00a0")) != std::string::npos;) line.replace(at, 2, " ");
    while (line.back() == ' ') line.pop_back();
    expected += line + "\n";
  }
  EXPECT_NE(text.find(expected.substr(1)), std::string::npos) << text;
}

TEST(PdfRenderer, EmbedsOnlyTheFacesAndGlyphsUsed) {
  TempDir dir;
  const std::string plain = pdfFonts(renderTo(dir, print({cardBytes()})));
  EXPECT_NE(plain.find("+DejaVuSansMono "), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Bold"), std::string::npos) << plain;
  EXPECT_EQ(plain.find(" no "), std::string::npos) << plain;  // embedded, subset, with Unicode

  const std::string bold = pdfFonts(renderTo(dir, print({"\x1bG" + cardBytes()})));
  EXPECT_NE(bold.find("+DejaVuSansMono-Bold "), std::string::npos) << bold;
  EXPECT_EQ(bold.find("+DejaVuSansMono "), std::string::npos) << bold;
  EXPECT_EQ(bold.find(" no "), std::string::npos) << bold;
}

TEST(PdfRenderer, RandomBytesMakeValidPdfs) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string favourites = "\x1b\x1b\x1b\r\n\f\x0f\x12\x00*.(&KCBD"s;
  TempDir dir;
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE(run);
    Interpreter printer(escp::printableHeight(escp::Letter));
    for (int i = 0; i < 4000; ++i) {
      const int b = byte(random);
      printer.feed(static_cast<std::uint8_t>(
          b < 64 ? favourites[static_cast<std::size_t>(b) % favourites.size()] : b));
      if (b == 255 && byte(random) < 32) printer.endJob();
    }
    printer.endJob();
    const auto path = renderTo(dir, printer.pages());
    EXPECT_EQ(pageCount(path), std::max<int>(1, static_cast<int>(printer.pages().size())));
  }
}

}  // namespace
}  // namespace vorlix::test

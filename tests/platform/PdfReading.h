// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vorlix::test {

// A PDF read back with the poppler tools, never with the renderer's own arithmetic.

// The standard output of a shell command; empty when it fails.
std::string commandOutput(const std::string& command);

// One word as pdftotext -bbox finds it, in points from the page's top-left corner.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};
// The words of each page.
std::vector<std::vector<Word>> wordsOf(const std::filesystem::path& pdf);

// A card on a page of the PDF, in inches: between the plus signs of its top corner marks, and
// from the top marks down to each fold line and to the bottom marks. Zero where the page has
// not exactly one card's marks.
struct CardMeasures {
  double plusApart = 0;
  double firstFold = 0;
  double secondFold = 0;
  double bottomMarks = 0;
  double left = 0;  // points from the left edge to the folds' first hyphen
};
CardMeasures measureCard(const std::vector<Word>& page);

// The catalog of the PDF as qpdf reads it, and qpdf's check of the whole file.
std::string pdfCatalog(const std::filesystem::path& pdf);
bool qpdfCheckPasses(const std::filesystem::path& pdf);

std::string layoutText(const std::filesystem::path& pdf);  // pdftotext -layout
std::string pdfInfo(const std::filesystem::path& pdf);     // pdfinfo
std::string pdfFonts(const std::filesystem::path& pdf);    // pdffonts
int pageCount(const std::filesystem::path& pdf);           // -1 when it is no PDF

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

}  // namespace vorlix::test

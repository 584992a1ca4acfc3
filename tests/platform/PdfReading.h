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

std::string layoutText(const std::filesystem::path& pdf);  // pdftotext -layout
std::string pdfInfo(const std::filesystem::path& pdf);     // pdfinfo
std::string pdfFonts(const std::filesystem::path& pdf);    // pdffonts
int pageCount(const std::filesystem::path& pdf);           // -1 when it is no PDF

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

}  // namespace vorlix::test

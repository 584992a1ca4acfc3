// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfReading.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace vorlix::test {
namespace {

// Reads a finished PDF back by running poppler and qpdf commands in a shell and parsing what they
// print. Paths go through quoted() into the command line, where a single quote closes the string,
// is escaped and opens it again: it's becomes 'it'\''s'. commandOutput() turns a failed command
// into an empty string, which leaves wordsOf() without pages and makes pageCount() give -1.
// measureCard() takes one page of the words that wordsOf() found.
std::string quoted(const std::filesystem::path& path) {
  std::string out = "'";
  for (const char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string commandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return "";
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  // release() gives up ownership first, so the pipe is closed once and its exit status can be
  // read. Output collected before a failure is discarded.
  return ::pclose(pipe.release()) == 0 ? out : "";
}

std::vector<std::vector<Word>> wordsOf(const std::filesystem::path& pdf) {
  const std::string html = commandOutput("pdftotext -bbox " + quoted(pdf) + " - 2>/dev/null");
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<std::vector<Word>> pages;
  std::istringstream lines(html);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    // A page gets its entry as soon as its tag is met, so a page without words still keeps its
    // place in the result.
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    // Takes one word from a line, with the text as it stands in the markup; escapes such as &amp;
    // are not turned back.
    if (!pages.empty() && std::regex_search(line, m, word)) {
      pages.back().push_back(
          {m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
  }
  return pages;
}

CardMeasures measureCard(const std::vector<Word>& page) {
  const auto named = [&](const std::string& text) {
    std::vector<const Word*> found;
    for (const Word& word : page)
      if (word.text == text) found.push_back(&word);
    // Orders the marks from top to bottom and then from left to right, which the indexes below
    // rely on.
    std::sort(found.begin(), found.end(), [](const Word* a, const Word* b) {
      return a->yMin != b->yMin ? a->yMin < b->yMin : a->xMin < b->xMin;
    });
    return found;
  };
  const auto left = named("+-");
  const auto right = named("-+");
  const auto folds = named("-");
  // Each fold line has a hyphen at both ends, so once sorted, folds 0 and 1 belong to the first
  // line and 2 and 3 to the second.
  if (left.size() != 2 || right.size() != 2 || folds.size() != 4)
    return {};  // folds: columns 1, 71
  const double top = left[0]->yMin;
  // The plus sign is the first half of "+-" and the second half of "-+".
  const double rightPlus = (right[0]->xMin + right[0]->xMax) / 2;
  // 72 points make an inch, so a fold 216 points below the top marks gives 3. The last value stays
  // in points.
  return {(rightPlus - left[0]->xMin) / 72, (folds[0]->yMin - top) / 72,
          (folds[2]->yMin - top) / 72, (left[1]->yMin - top) / 72, folds[0]->xMin};
}

std::string pdfCatalog(const std::filesystem::path& pdf) {
  std::smatch m;
  const std::string trailer = commandOutput("qpdf --show-object=trailer " + quoted(pdf));
  // The trailer names the catalog's object, as in "/Root 1 0 R", and that number is what the
  // second command asks for.
  if (!std::regex_search(trailer, m, std::regex(R"(/Root (\d+) 0 R)"))) return "";
  return commandOutput("qpdf --show-object=" + std::string(m[1]) + " " + quoted(pdf));
}

bool qpdfCheckPasses(const std::filesystem::path& pdf) {
  // Only exit status 0 passes; qpdf also ends with another status when it merely has warnings.
  return std::system(("qpdf --check " + quoted(pdf) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string layoutText(const std::filesystem::path& pdf) {
  return commandOutput("pdftotext -enc UTF-8 -layout " + quoted(pdf) + " - 2>/dev/null");
}

std::string pdfInfo(const std::filesystem::path& pdf) {
  return commandOutput("pdfinfo " + quoted(pdf) + " 2>/dev/null");
}

std::string pdfFonts(const std::filesystem::path& pdf) {
  return commandOutput("pdffonts " + quoted(pdf) + " 2>/dev/null");
}

int pageCount(const std::filesystem::path& pdf) {
  std::smatch m;
  const std::string info = pdfInfo(pdf);
  return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace vorlix::test

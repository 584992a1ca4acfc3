// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/WordWrap.h"

namespace vorlix {

// Fits text to a width counted in bytes. wrappedAtWords gathers words in a pending line, which
// endLine moves to the result; a line that comes when `rows` are already stored sets `cut`, which
// stops both loops and has the last row marked. cutAtWord keeps one row and strips what hangs at
// its end.
std::vector<std::string> wrappedAtWords(std::string_view text, std::size_t width,
                                        std::size_t rows) {
  std::vector<std::string> lines;
  if (width == 0) return lines;
  std::string line;
  bool cut = false;
  const auto endLine = [&] {
    if (lines.size() == rows) {
      cut = true;
    } else {
      lines.push_back(std::move(line));
    }
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size() && !cut) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    while (!word.empty() && !cut) {
      // What is left after the joining blank: 2 in a row of 5 holding "ab". The 0 keeps the
      // unsigned subtraction from wrapping round.
      const std::size_t room = line.empty()              ? width
                               : line.size() + 1 < width ? width - line.size() - 1
                                                         : 0;
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (!line.empty()) {
        // The word is kept whole and tried again on the empty row.
        endLine();
      } else {
        // At width 4, "abcdefghij" gives "abcd", "efgh" and "ij".
        line += word.substr(0, width);
        word.remove_prefix(width);
        endLine();
      }
    }
  }
  if (!line.empty()) endLine();
  if (cut && !lines.empty()) {
    std::string& last = lines.back();
    // Room for the mark, taken from the end of the row, at a blank where there is one.
    if (last.size() + 3 > width) {
      last.resize(width > 3 ? width - 3 : 0);
      if (const auto blank = last.rfind(' '); blank != std::string::npos && blank > 0)
        last.resize(blank);
    }
    last += "...";
  }
  return lines;
}

std::string cutAtWord(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  // Starts at `limit` itself, as a blank there leaves a full row. For a limit of 30 it looks from
  // 30 down to 20.
  for (std::size_t p = limit; p > 0 && p * 3 >= limit * 2; --p) {
    if (text[p] == ' ') {
      cut = p;
      break;
    }
  }
  std::string kept = text.substr(0, cut);
  // No blank at the end, nor a separator left hanging: "Harder, Better, Faster," is
  // "Harder, Better, Faster".
  const auto hanging = [](char c) { return c == ' ' || c == ',' || c == ';' || c == '-'; };
  std::size_t end = kept.size();
  while (end > 0 && hanging(kept[end - 1])) --end;
  // A text of separators alone keeps them and loses only its blanks; with blanks alone npos + 1 is
  // 0, an empty text.
  kept.resize(end > 0 ? end : kept.find_last_not_of(' ') + 1);
  return kept;
}

}  // namespace vorlix

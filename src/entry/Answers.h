#pragma once

#include <cstddef>
#include <string>

namespace vorlix {

// How typed answers become label fields. The record itself enforces none of this.

inline constexpr std::size_t NameLength = 30;       // artist names and song-title lines
inline constexpr std::size_t TapeTitleLength = 64;  // each tape-title line

inline std::string firstCharacters(const std::string& text, std::size_t count) {
  return text.substr(0, count);
}

// An empty answer takes the side's default ("Side-1", "Side-2"); one space stays blank.
inline std::string artistAnswer(const std::string& typed, const char* sideDefault) {
  return firstCharacters(typed.empty() ? std::string(sideDefault) : typed, NameLength);
}

// A song-title or tape-title line: cut to its limit, then an empty answer is a blank line.
inline std::string lineAnswer(const std::string& typed, std::size_t limit) {
  std::string line = firstCharacters(typed, limit);
  return line.empty() ? std::string(" ") : line;
}

// The first character of a y/n or choice answer, upper-cased; "" for an empty answer.
inline std::string firstLetter(const std::string& answer) {
  if (answer.empty()) return {};
  char c = answer.front();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::string(1, c);
}

// " 1-" ... "16-": a line number right-aligned in two columns.
inline std::string lineNumberLabel(int line) {
  return (line < 10 ? " " : "") + std::to_string(line) + "-";
}

}  // namespace vorlix

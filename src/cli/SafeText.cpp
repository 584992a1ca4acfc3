// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SafeText.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "text/Characters.h"
#include "text/Utf8.h"

namespace vorlix {

namespace {

// Escapes outside text for the terminal, either in one call or line by line through a stream.
// shownSafely takes one character at a time off the front of the text and copies it or writes it
// as hex. SafeStream's buffer gathers output until a line feed, a flush or its destruction, then
// sends it through shownSafely to the target, which has to outlive the stream.
struct Range {
  char32_t first;
  char32_t last;
};

// Unicode's format characters (general category Cf) and the two separators (Zl, Zp).
constexpr Range Invisible[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Finds the first range that starts after c, so only the one before it can hold c; this needs the
// table sorted and without overlaps. U+202E falls in 2028-202E, while U+2030 reaches the same
// range and lies past its end.
bool invisible(char32_t c) {
  const auto* range = std::upper_bound(std::begin(Invisible), std::end(Invisible), c,
                                       [](char32_t v, const Range& r) { return v < r.first; });
  return range != std::begin(Invisible) && c <= std::prev(range)->last;
}

constexpr char Hex[] = "0123456789ABCDEF";

void appendHex(std::string& out, char32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += Hex[(value >> shift) & 15];
}

}  // namespace

std::string shownSafely(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto front = frontUtf8(text);
    if (!front) {
      shown += "\\x";
      appendHex(shown, static_cast<unsigned char>(text.front()), 2);
      // Dropping just the one bad byte lets valid text right after it still be decoded.
      text.remove_prefix(1);
      continue;
    }
    const auto [c, length] = *front;
    if (isUnicodeControl(c)) {
      shown += "\\x";
      appendHex(shown, c, 2);
    } else if (invisible(c)) {
      shown += c > 0xFFFF ? "\\U" : "\\u";
      appendHex(shown, c, c > 0xFFFF ? 8 : 4);
    } else {
      shown.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return shown;
}

std::string shownSafely(std::string_view text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts only bytes that begin a character, so the cut never splits one. With limit 3, "abcd"
    // gives "abc..." and "abc" stays whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == limit)
      return shownSafely(text.substr(0, i)) + "...";
  }
  return shownSafely(text);
}

class SafeStream::Buffer : public std::streambuf {
 public:
  explicit Buffer(std::ostream& target) : target_(target) {}
  ~Buffer() override { pass(); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    line_ += traits_type::to_char_type(ch);
    if (ch == '\n') pass();
    return ch;
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(text[i]));
    return n;
  }
  int sync() override {
    // A character begun and not yet whole waits for its other bytes.
    std::size_t begun = 0;
    // A UTF-8 character has at most four bytes, so an unfinished one has at most three here. A
    // lone C3 announces two bytes and is held back.
    for (std::size_t back = 1; back <= 3 && back <= line_.size(); ++back) {
      const auto byte = static_cast<unsigned char>(line_[line_.size() - back]);
      if ((byte & 0xC0) == 0x80) continue;
      const std::size_t length = std::max<std::size_t>(utf8Length(byte), 1);
      if (length > back) begun = back;
      break;
    }
    const std::string rest = line_.substr(line_.size() - begun);
    line_.resize(line_.size() - begun);
    pass();
    line_ = rest;
    return target_.flush() ? 0 : -1;
  }

 private:
  void pass() {
    if (line_.empty()) return;
    // The line feed is taken off first, as shownSafely would write it as \x0A.
    const bool ended = line_.back() == '\n';
    if (ended) line_.pop_back();
    target_ << shownSafely(line_);
    if (ended) target_ << '\n';
    line_.clear();
  }
  std::ostream& target_;
  std::string line_;
};

SafeStream::SafeStream(std::ostream& target)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(target)) {
  // The base is built before buffer_ exists, hence the null above; rdbuf also clears the error
  // state that null set.
  rdbuf(buffer_.get());
}

SafeStream::~SafeStream() {
  flush();
}

}  // namespace vorlix

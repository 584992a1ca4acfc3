// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace vorlix {

// Text from outside (a name typed on the command line, a path, a playlist's line, a setting
// of the environment) as a message shows it on the user's terminal: what would act on the
// terminal, hide what the text says or start a line of its own - control characters (C0, the
// line feed included, DEL, C1), the invisible format characters of Unicode (such as a
// right-to-left override, U+202E) and the line and paragraph separators - as \xNN or \uXXXX,
// and bytes that are not UTF-8 as \xNN. Everything else stays as it is. Every message that
// echoes outside text puts it, or the whole one-line message, through this.
std::string shownSafely(std::string_view text);
// The same of the text's first `limit` characters, with "..." where the rest was left out.
std::string shownSafely(std::string_view text, std::size_t limit);

// A stream whose lines go to `target` through shownSafely, each with its line end, so whatever
// a command echoes back of its arguments reaches the terminal harmless. A line is passed on
// when it ends, and what is left of one when the stream is flushed or goes. It cannot tell a
// line feed of the outside text from a message's own: a message escapes its outside text.
class SafeStream : public std::ostream {
 public:
  explicit SafeStream(std::ostream& target);
  ~SafeStream() override;
  SafeStream(const SafeStream&) = delete;
  SafeStream& operator=(const SafeStream&) = delete;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace vorlix

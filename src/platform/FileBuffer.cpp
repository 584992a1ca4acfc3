// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileBuffer.h"

#include <cstddef>

namespace vorlix {

// The class sets up no put area, so a single character always arrives here and goes straight to
// the C stream, whose own buffer does the collecting.
FileBuffer::int_type FileBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
}

std::streamsize FileBuffer::xsputn(const char* text, std::streamsize n) {
  return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(n), file_));
}

int FileBuffer::sync() {
  return std::fflush(file_) == 0 ? 0 : -1;
}

}  // namespace vorlix

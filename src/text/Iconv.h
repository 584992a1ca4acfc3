// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>

namespace vorlix {

// A conversion of the C library's iconv(3), open while this lives and closed when it goes.
class Iconv {
 public:
  // Opens the conversion from the encoding `from` to `to`, by iconv's names ("//TRANSLIT" and
  // the like included). Never throws: isOpen() says whether it opened, failure() why not.
  Iconv(const std::string& to, const std::string& from);
  ~Iconv();
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool isOpen() const { return handle_ != Closed; }
  // Why the conversion did not open ("iconv knows no conversion from X to UTF-8", or the
  // system's reason); empty when it did.
  const std::string& failure() const { return failure_; }

  // One call of iconv(3) on the open conversion: as much of the input as fits converted into
  // the output, both moved on past it. Returns what iconv(3) does, (std::size_t)-1 with errno
  // set when it stopped short (E2BIG: the output is full; EILSEQ, EINVAL: the input is not of
  // the encoding, or ends within a character).
  std::size_t convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);
  // The conversion back at its start, for a new text.
  void reset();

 private:
  static inline const iconv_t Closed = reinterpret_cast<iconv_t>(-1);
  iconv_t handle_;
  std::string failure_;
};

}  // namespace vorlix

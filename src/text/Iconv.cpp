// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Iconv.h"

#include <cerrno>
#include <system_error>

namespace vorlix {

// Holds one iconv(3) descriptor: the constructor opens it or keeps the reason in failure_, and the
// destructor closes only what was opened. convert() and reset() do not check the handle, so
// isOpen() must be true first.
Iconv::Iconv(const std::string& to, const std::string& from)
    : handle_(::iconv_open(to.c_str(), from.c_str())) {
  if (handle_ != Closed) return;
  // Kept at once: building the strings below may change errno.
  const int error = errno;
  if (error == EINVAL)
    failure_ = "iconv knows no conversion from " + from + " to " + to;
  else
    failure_ = "iconv could not open a conversion from " + from + " to " + to + ": " +
               std::generic_category().message(error);
}

Iconv::~Iconv() {
  if (handle_ != Closed) ::iconv_close(handle_);
}

std::size_t Iconv::convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
  return ::iconv(handle_, &in, &inLeft, &out, &outLeft);
}

void Iconv::reset() {
  ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vorlix

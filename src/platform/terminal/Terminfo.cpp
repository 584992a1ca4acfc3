// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/Terminfo.h"

#include <term.h>

namespace vorlix {

// tigetstr answers -1 for a name that is no string capability and null for one the terminal lacks;
// both become null here, so callers need one test.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

std::string withoutPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "$<") {
      const auto close = text.find('>', i);
      // Only digits, '.', '*' and '/' between the brackets make a delay: "a$<5>b" gives "ab",
      // while "$<x>" stays whole.
      if (close != std::string_view::npos &&
          text.substr(i + 2, close - i - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace vorlix

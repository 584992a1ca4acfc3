// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "console/Disk.h"
#include "text/AsciiCase.h"

namespace vorlix {

bool isDosNameChar(unsigned char ch) {
  if (ch >= 128) return true;
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", ch) != nullptr && ch != '\0';
}

std::string foldedName(std::string_view name) {
  // Code page 437's small letters that have a capital in it, and those capitals.
  static constexpr std::string_view Small = "\x81\x82\x84\x86\x87\x91\x94\xA4";
  static constexpr std::string_view Capital = "\x9A\x90\x8E\x8F\x80\x92\x99\xA5";
  std::string out = upperAscii(name);
  for (char& c : out)
    if (const auto at = Small.find(c); at != std::string_view::npos) c = Capital[at];
  return out;
}

}  // namespace vorlix

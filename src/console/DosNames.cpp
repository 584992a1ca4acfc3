#include <cstring>

#include "console/Disk.h"

namespace vorlix {

bool isDosNameChar(unsigned char ch) {
  if (ch >= 128) return true;
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", ch) != nullptr && ch != '\0';
}

std::string upperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace vorlix

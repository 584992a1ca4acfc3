// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/ImportLibraries.h"

#include <cctype>

namespace vorlix {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string XmlElement::localName() const {
  const auto colon = name.find(':');
  return lower(colon == std::string::npos ? name : name.substr(colon + 1));
}

const XmlElement* XmlElement::child(std::string_view wanted) const {
  for (const XmlElement& c : children)
    if (c.localName() == lower(wanted)) return &c;
  return nullptr;
}

std::string XmlElement::attribute(std::string_view wanted) const {
  for (const auto& [key, value] : attributes)
    if (lower(key) == lower(wanted)) return value;
  return "";
}

}  // namespace vorlix

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/ImportLibraries.h"

#include <cctype>

#include "text/AsciiCase.h"

namespace vorlix {

namespace {}  // namespace

std::string XmlElement::localName() const {
  // Only the first colon splits off a prefix: "a:b:c" becomes "b:c".
  const auto colon = name.find(':');
  return lowerAscii(colon == std::string::npos ? name : name.substr(colon + 1));
}

const XmlElement* XmlElement::child(std::string_view wanted) const {
  // Looks at direct children only; the pointer is good only while this element's children stay
  // unchanged.
  for (const XmlElement& c : children)
    if (c.localName() == lowerAscii(wanted)) return &c;
  return nullptr;
}

std::string XmlElement::attribute(std::string_view wanted) const {
  // Unlike child(), this compares the prefix too: "xml:lang" is not found as "lang".
  for (const auto& [key, value] : attributes)
    if (lowerAscii(key) == lowerAscii(wanted)) return value;
  return "";
}

}  // namespace vorlix

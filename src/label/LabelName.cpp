// SPDX-License-Identifier: GPL-3.0-or-later
#include "label/LabelName.h"

#include <algorithm>

#include "console/Disk.h"
#include "text/AsciiCase.h"

namespace vorlix {

// Names are cut to 8 characters and upper-cased before they are checked, so a bad ninth character
// does not make a name unusable, while an empty one is. The other functions word the rule for
// messages and strip a typed extension.
LabelName labelNameOf(std::string_view given) {
  LabelName name{upperAscii(given.substr(0, 8))};
  name.usable = !name.text.empty() && std::all_of(name.text.begin(), name.text.end(), [](char c) {
    return isDosNameChar(static_cast<unsigned char>(c));
  });
  return name;
}

std::string labelNameRule() {
  return "1 to 8 letters, digits, " + std::string(LabelNameSymbols) +
         " or other code page 437 characters";
}

std::string labelNameRuleInShort() {
  return "letters, digits and " + std::string(LabelNameSymbols) + " only";
}

std::string_view withoutLabelExtension(std::string_view given) {
  const std::size_t length = LabelFileExtension.size();
  // Strictly longer, so "mix.lbl" becomes "mix" but a bare ".lbl" stays whole.
  if (given.size() > length &&
      upperAscii(given.substr(given.size() - length)) == LabelFileExtension)
    given.remove_suffix(length);
  return given;
}

}  // namespace vorlix

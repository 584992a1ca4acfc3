// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vorlix {

// The extension of a label file, which the program adds to the label's name.
inline constexpr std::string_view LabelFileExtension = ".LBL";

// The name of a label as saving, recalling, printing and importing all make it of the name
// typed or given: its first 8 characters, a to z upper-cased (code page 437 letters stay as
// they are).
struct LabelName {
  std::string text;
  // 1 to 8 characters a DOS file name allows: one file of the current directory, never a path
  // or a pattern. Only such a name is looked for or written.
  bool usable = false;
};
LabelName labelNameOf(std::string_view given);

// The characters a label's name may hold besides letters and digits, as the messages list them.
inline constexpr std::string_view LabelNameSymbols = "! # $ % & ' ( ) - @ ^ _ ` { } ~";
// What a label's name may hold, as the messages say it: in full, "1 to 8 letters, digits, ! # $
// % & ' ( ) - @ ^ _ ` { } ~ or other code page 437 characters" (the print command's); in short,
// "letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only" (the save screen's, the import's).
std::string labelNameRule();
std::string labelNameRuleInShort();

// A name given on the command line without the ".LBL" it may end with (in any case).
std::string_view withoutLabelExtension(std::string_view given);

}  // namespace vorlix

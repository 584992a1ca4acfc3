// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/Utf8.h"

namespace vorlix {

// Text from outside (playlists, arguments) is UTF-8; a label holds code page 437. These turn
// one into the other for text that will be printed, so only printable characters come out:
// a control character would reach the printer as a command, or split a label file's line.

class ImportLibraries;

struct Cp437Text {
  std::string text;           // the code-page-437 form, when every character has one
  char32_t lacking = 0;       // otherwise the first character that has none
  bool approximated = false;  // some character was replaced by a near form
  bool respelled = false;     // letters were spelled otherwise, or characters dropped
  bool ok() const { return lacking == 0; }
};

// The nearest code-page-437 form of UTF-8 text: characters the code page holds stay as they
// are (é stays é), typographic marks become their plain forms (“ ” become ", – — become -,
// … becomes ...), a letter with an accent the code page lacks loses the accent, a tab becomes
// a blank, and invisible joiners are dropped. With the import's libraries, text of another
// script is spelled in Latin letters by ICU (Москва is Moskva; "Latin-ASCII" where the code
// page lacks the accented letter), and what has no sensible form (an emoji, a symbol) is
// dropped; `language` (an ISO 639-1 code, or empty) chooses the romanisation (see
// ImportLibraries::latin). A control character, and without the libraries a letter of a
// script the code page lacks, is reported in `lacking`.
Cp437Text nearestCp437(std::string_view utf8, ImportLibraries* libraries = nullptr,
                       std::string_view language = {});

// "U+65E5" and the character itself, for messages.
std::string describeCodePoint(char32_t codePoint);

}  // namespace vorlix

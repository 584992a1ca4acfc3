// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one session every whole-program benchmark runs: start-up, a new label with both artists
// and all 32 song titles typed, the review, the tape title, a save, the print dialog with its
// preview, one centred card, the end of the run and the cutting template. Each character is
// one keystroke, typed once the program waits for a key.
#include <string>

namespace vorlix::bench {

inline constexpr const char* SessionOwnerFile = "\"Tape Club\"\r\n";

inline std::string sessionKeys() {
  std::string keys = " ";  // the title screen
  keys += "1\r";           // the options menu: a new label
  keys += "The Reds\r";
  keys += "The Blues\r";
  keys += "y\r";  // artists correct
  for (int side = 1; side <= 2; ++side) {
    for (int line = 1; line <= 16; ++line) {
      keys += "Song ";
      keys += static_cast<char>('0' + line / 10);
      keys += static_cast<char>('0' + line % 10);
      keys += side == 1 ? " of the first side\r" : " of side two\r";
    }
  }
  keys += "y\r";           // the review: correct
  keys += "Summer Mix\r";  // the tape title, two lines
  keys += "\r";
  keys += "y\r";        // save it
  keys += "MIXTAPE\r";  // as MIXTAPE.LBL
  keys += "y\r";        // print now
  keys += "y\r";        // centred
  keys += " ";          // the preview
  keys += "n\r";        // not again
  keys += "n\r";        // nothing more to do
  keys += " ";          // the cutting template; the run ends
  return keys;
}

}  // namespace vorlix::bench

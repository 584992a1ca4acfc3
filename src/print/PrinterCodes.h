#pragma once

#include <array>
#include <string>

namespace vorlix {

// The printer's control strings, built once at start-up.
struct PrinterCodes {
  std::string resetCode;           // ESC @   initialize printer
  std::string condensedCode;       // ESC SI  condensed print
  std::string lineSpacingCode;     // ESC 0   1/8-inch line spacing
  std::string unidirectionalCode;  // ESC U1  unidirectional print
  std::string doubleStrikeCode;    // ESC G   double-strike

  // The setup of menu choice 4, one printer step each: reset, condensed, 1/8-inch spacing,
  // unidirectional, double-strike.
  std::array<const std::string*, 5> setupSteps() const {
    return {&resetCode, &condensedCode, &lineSpacingCode, &unidirectionalCode, &doubleStrikeCode};
  }

  static PrinterCodes build() {
    const std::string esc(1, '\x1b');
    return {esc + "@", esc + "\x0f", esc + "0", esc + "U1", esc + "G"};
  }
};

// The printer column of the card's right-hand frame marks.
inline constexpr int FrameRightColumn = 71;

}  // namespace vorlix

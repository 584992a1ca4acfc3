#pragma once

#include <string>

namespace vorlix {

// The printer's control strings, built once at start-up.
struct PrinterCodes {
  std::string resetCode;           // ESC @   initialize printer
  std::string condensedCode;       // ESC SI  condensed print
  std::string lineSpacingCode;     // ESC 0   1/8-inch line spacing
  std::string unidirectionalCode;  // ESC U1  unidirectional print
  std::string doubleStrikeCode;    // ESC G   double-strike

  static PrinterCodes build() {
    const std::string esc(1, '\x1b');
    return {esc + "@", esc + "\x0f", esc + "0", esc + "U1", esc + "G"};
  }
};

}  // namespace vorlix

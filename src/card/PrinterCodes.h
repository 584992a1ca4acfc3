// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace vorlix {

// The printer's control strings.
inline constexpr std::string_view ResetCode = "\x1b@";         // ESC @   initialize printer
inline constexpr std::string_view CondensedCode = "\x1b\x0f";  // ESC SI  condensed print
inline constexpr std::string_view LineSpacingCode =
    "\x1b"
    "0";  // ESC 0   1/8-inch line spacing
inline constexpr std::string_view UnidirectionalCode =
    "\x1b"
    "U1";  // ESC U1  unidirectional print
inline constexpr std::string_view DoubleStrikeCode =
    "\x1b"
    "G";  // ESC G   double-strike

// The setup of menu choice 4, one printer step each.
inline constexpr std::array<std::string_view, 5> SetupSteps = {
    ResetCode, CondensedCode, LineSpacingCode, UnidirectionalCode, DoubleStrikeCode};

// The printer column of the card's right-hand frame marks.
inline constexpr int FrameRightColumn = 71;

}  // namespace vorlix

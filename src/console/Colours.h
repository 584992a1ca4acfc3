// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vorlix {

// The sixteen text-mode colours under their fixed names. Backgrounds use 0-7 only.
enum Colour : int {
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  White = 7,
  Gray = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  Yellow = 14,
  BrightWhite = 15,
};

}  // namespace vorlix

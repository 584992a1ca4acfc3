// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vorlix {

// A field's length as the centring takes it: one column a character of code page 437.
constexpr int fieldLength(std::string_view field) {
  return static_cast<int>(field.size());
}

// Where a text of `length` characters starts when centred on column `centre`: centre - length/2,
// rounded to the nearest whole column, an exact half going to the even neighbour
// (centred on 41: length 1 -> 40, 3 -> 40, 5 -> 38, 64 -> 9).
constexpr int centredStart(int centre, int length) {
  const int twice = 2 * centre - length;
  if (twice % 2 == 0) return twice / 2;
  const int below = (twice - 1) / 2;  // exact: twice - 1 is even
  return below % 2 == 0 ? below : below + 1;
}

// The same with the half of an odd length dropped: centre - floor(length/2)
// (centred on 20: length 1 -> 20, 3 -> 19, 5 -> 18, 7 -> 17).
constexpr int centredStartCut(int centre, int length) {
  return centre - length / 2;
}

}  // namespace vorlix

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlix {

// The one label being worked on. Song-title slots count from 1; slots 1-16 are the card's
// lines, slot 17 only travels to and from the label file. Slot 0 is unused.
struct LabelRecord {
  static constexpr int Lines = 16;
  static constexpr int Slots = 17;
  using Titles = std::array<std::string, Slots + 1>;

  std::string side1Artist;
  std::string side2Artist;
  Titles side1Titles;
  Titles side2Titles;
  std::string titleLine1;
  std::string titleLine2;

  Titles& titles(int side) { return side == 2 ? side2Titles : side1Titles; }
  const Titles& titles(int side) const { return side == 2 ? side2Titles : side1Titles; }
  bool operator==(const LabelRecord&) const = default;
};

// The most a field takes, typed, imported or read from a label file (which cuts what is
// longer, so that no field reaches past its place on the screen or the card).
inline constexpr std::size_t NameLength = 30;       // artist names and song-title lines
inline constexpr std::size_t TapeTitleLength = 64;  // each tape-title line

// The artist printed for a side (1 or 2) when none is given.
constexpr std::string_view defaultArtist(int side) {
  return side == 2 ? "Side-2" : "Side-1";
}

// A field holding exactly one space is blank: nothing visible is printed for it.
inline bool isBlank(const std::string& field) {
  return field == " ";
}

}  // namespace vorlix

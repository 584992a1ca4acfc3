// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/ScreenWriter.h"

#include <term.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <type_traits>

#include "platform/terminal/Terminfo.h"
#include "text/Cp437.h"
#include "text/Cp437StandIns.h"

namespace vorlix {

namespace {

// The sixteen DOS colours as the nearest of the xterm 256-colour palette: black 000000,
// blue 0000AA, green 00AA00, cyan 00AAAA, red AA0000, magenta AA00AA, brown AA5500 (a dark
// orange, not the terminal's yellow), grey AAAAAA, dark grey 555555, light blue 5555FF,
// light green 55FF55, light cyan 55FFFF, light red FF5555, light magenta FF55FF,
// yellow FFFF55, white FFFFFF.
constexpr int Xterm256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};

// DOS numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A parameterised control string with its parameters filled in.
std::string filled(const std::string& format, int a, int b = 0) {
  if (format.empty()) return "";
  const char* text = tiparm(format.c_str(), a, b);
  return text ? withoutPadding(text) : "";
}

}  // namespace

ScreenWriter::ScreenWriter(Palette palette, TerminalStrings strings)
    : palette_(palette),
      strings_(std::move(strings)),
      ansiAddress_(strings_.cursorAddress == "\x1b[%i%p1%d;%p2%dH") {
  for (std::string* fixed :
       {&strings_.clearScreen, &strings_.plain, &strings_.bold, &strings_.reverse})
    *fixed = withoutPadding(*fixed);
  for (std::string* fixed : {&strings_.enterLineDrawing, &strings_.exitLineDrawing})
    *fixed = withoutPadding(*fixed);
  const bool hasLineDrawing =
      !strings_.enterLineDrawing.empty() && !strings_.exitLineDrawing.empty();
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    Glyph& glyph = glyphs_[byte];
    const auto wide = static_cast<wchar_t>(b == 0 ? U' ' : cp437ToUnicode(byte));
    // One cell per character, or the grid falls out of line.
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, wide, &state);
    if (::wcwidth(wide) == 1 && length != static_cast<std::size_t>(-1)) {
      glyph.bytes.assign(bytes, length);
      continue;
    }
    const char drawing = cp437ToLineDrawing(byte);
    const auto& pairs = strings_.lineDrawingPairs;
    for (std::size_t i = 0; drawing && hasLineDrawing && i + 1 < pairs.size(); i += 2) {
      if (pairs[i] == drawing) {
        glyph = {std::string(1, pairs[i + 1]), true};
        break;
      }
    }
    if (glyph.bytes.empty()) glyph.bytes.assign(1, cp437ToAscii(byte));
  }
}

void ScreenWriter::setLineDrawing(std::string& out, bool on) {
  if (lineDrawing_ == static_cast<int>(on)) return;
  out += on ? strings_.enterLineDrawing : strings_.exitLineDrawing;
  lineDrawing_ = on;
}

ScreenWriter::Look ScreenWriter::lookOf(const Cell& cell) const {
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 7;
  switch (palette_) {
    case Palette::Xterm256:
      return {Xterm256[fg], Xterm256[bg], false, false};
    case Palette::Ansi16:
      return {Ansi[fg & 7] + (fg >= 8 ? 8 : 0), Ansi[bg], false, false};
    case Palette::Ansi8Bold:
      return {Ansi[fg & 7], Ansi[bg], fg >= 8, false};
    case Palette::None:
      break;
  }
  return {-1, -1, fg >= 8, bg == 7};
}

void ScreenWriter::setLook(std::string& out, const Look& look) {
  if (known_ && look == look_) return;
  // Attributes only go off all together, and take the colours with them.
  if (!known_ || (look_.bold && !look.bold) || (look_.reverse && !look.reverse)) {
    out += strings_.plain;
    look_ = Look{};
    // Some terminals' plain rendition leaves the line-drawing set, some do not.
    if (lineDrawing_ != 0) lineDrawing_ = -1;
  }
  if (look.bold && !look_.bold) out += strings_.bold;
  if (look.reverse && !look_.reverse) out += strings_.reverse;
  if (look.fg != look_.fg) out += filled(strings_.setForeground, look.fg);
  if (look.bg != look_.bg) out += filled(strings_.setBackground, look.bg);
  look_ = look;
}

void ScreenWriter::moveTo(std::string& out, const ScreenModel& next, int row, int column) {
  if (row == row_ && column == column_) return;
  // A few cells ahead on the same row: writing them again (they are unchanged, in the colours
  // set now) is shorter than a cursor address.
  if (row == row_ && column_ > 0 && column > column_ && column - column_ <= 4) {
    std::string over;
    const auto& cells = next.rowCells(row);
    for (int c = column_; c < column; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(c - 1)];
      const Glyph& glyph = glyphs_[cell.ch];
      if (!(lookOf(cell) == look_) || static_cast<int>(glyph.lineDrawing) != lineDrawing_) {
        over.clear();
        break;
      }
      over += glyph.bytes;
    }
    if (!over.empty() && over.size() <= 4) {
      out += over;
      column_ = column;
      return;
    }
  }
  address(out, row, column);
}

void ScreenWriter::address(std::string& out, int row, int column) {
  // The ANSI form, which nearly every terminal has, is written without tiparm's printf.
  const int shownRow = rows_.of(row);
  if (ansiAddress_) {
    out += "\x1b[";
    out += std::to_string(shownRow);
    out += ';';
    out += std::to_string(column);
    out += 'H';
  } else {
    out += filled(strings_.cursorAddress, shownRow - 1, column - 1);
  }
  row_ = row;
  column_ = column;
}

void ScreenWriter::put(std::string& out, const Cell& cell) {
  setLook(out, lookOf(cell));
  const Glyph& glyph = glyphs_[cell.ch];
  setLineDrawing(out, glyph.lineDrawing);
  out += glyph.bytes;
  // After the last column the cursor waits for a line end some terminals never make.
  column_ = column_ == ScreenModel::Columns ? 0 : column_ + 1;
}

std::string ScreenWriter::update(const ScreenModel* shown, const ScreenModel& next,
                                 TerminalRows rows) {
  std::string out;
  if (rows.leftOut != rows_.leftOut) shown = nullptr;
  rows_ = rows;
  const int lastRow = rows.lastShown();
  if (!shown || !known_) {
    known_ = false;
    setLook(out, Look{});
    out += strings_.clearScreen;
    known_ = true;
    row_ = 1;
    column_ = 1;
    shown = nullptr;
  }
  for (int r = 1; r <= ScreenModel::Rows; ++r) {
    if (r == rows.leftOut) continue;
    const auto& cells = next.rowCells(r);
    const auto* was = shown ? &shown->rowCells(r) : nullptr;
    // Most rows are as they were: compared whole, as bytes.
    static_assert(std::has_unique_object_representations_v<Cell>);
    if (was && std::memcmp(was->data(), cells.data(), sizeof cells) == 0) continue;
    for (int c = 1; c <= ScreenModel::Columns; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(c - 1)];
      if (was && (*was)[static_cast<std::size_t>(c - 1)] == cell) continue;
      if (r == lastRow && c == ScreenModel::Columns && !strings_.bottomRightSafe) continue;
      moveTo(out, next, r, c);
      put(out, cell);
    }
  }
  if (row_ != next.cursorRow() || column_ != next.cursorColumn())
    address(out, next.cursorRow(), next.cursorColumn());
  // Between screens the terminal is in its own character set, for whatever else writes to it.
  if (lineDrawing_ != 0) setLineDrawing(out, false);
  return out;
}

}  // namespace vorlix

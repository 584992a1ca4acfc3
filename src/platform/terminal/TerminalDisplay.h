#pragma once

#include <array>
#include <optional>

#include "console/Backends.h"
#include "console/ScreenModel.h"
#include "platform/terminal/Terminal.h"

namespace vorlix {

// Shows the screen model on the terminal: code page 437 as Unicode, the DOS colours as near as
// the terminal has them, only the cells that changed since the last present. A terminal smaller
// than 80x25 shows a notice to enlarge it instead, until it is large enough.
class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(Terminal& terminal);

  void present(const ScreenModel& screen) override;

  // Whether the screen fits the terminal; while it does not, the notice shows.
  bool fits() const;
  // Draws the last presented screen (or the notice) again from nothing, as after a resize.
  void repaint();

 private:
  enum class Palette { Xterm256, Ansi16, Ansi8Bold, None };
  void paint(const ScreenModel& screen);
  void showNotice();
  // The colour pair and attributes of a cell of these DOS colours.
  short pairOf(int fg, int bg) const;
  unsigned attributesOf(int fg, int bg) const;

  Terminal& terminal_;
  Palette palette_ = Palette::None;
  std::array<wchar_t, 256> glyphs_{};
  std::optional<ScreenModel> shown_;
  // Whether the terminal holds shown_, so only changes need drawing.
  bool painted_ = false;
};

}  // namespace vorlix

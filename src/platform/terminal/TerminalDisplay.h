// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "console/Backends.h"
#include "console/ScreenModel.h"
#include "platform/terminal/ScreenWriter.h"
#include "platform/terminal/Terminal.h"

namespace vorlix {

// Shows the screen model on the terminal: code page 437 as Unicode, the DOS colours as near as
// the terminal has them, only the cells that changed since the last present, in one write.
// ncursesw keeps the terminal's modes and draws only the notice: a terminal of 24 rows shows the
// screen with one row left out (TerminalRows), one smaller than 80x24 a notice to enlarge it
// instead, until it is large enough.
class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(Terminal& terminal);
  // Leaves the terminal in its plain colours, the cursor where ncursesw expects it.
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void present(const ScreenModel& screen) override;

  // Whether the screen fits the terminal; while it does not, the notice shows.
  bool fits() const;
  // Draws the last presented screen (or the notice) again from nothing, as after a resize.
  void repaint();

 private:
  void showNotice();

  Terminal& terminal_;
  ScreenWriter writer_;
  std::optional<ScreenModel> shown_;
  TerminalRows rows_;
  // Whether the terminal holds shown_, so only changes need drawing.
  bool painted_ = false;
};

}  // namespace vorlix

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "console/DeviceFailure.h"
#include "console/ErrorTrap.h"

namespace vorlix {

struct Program;

// What happened, when a screen hands the run over to a screen of another folder. The program's
// flow (shell/Flow.cpp) names the screen that follows each.
enum class Exit : unsigned char {
  StartedUp,        // the title screen was shown
  BackToMenu,       // an activity is over: the options menu
  LabelAccepted,    // "Are above entries correct?" answered yes
  LabelRecalled,    // a label was read from its file
  TapeTitleTaken,   // the tape title was typed
  SaveAnswered,     // the label was saved, or the user chose not to
  NothingMoreToDo,  // "More to do?" answered no
  EndsUnprinted,    // the run ends with no card printed
};

// One screen of the program: it runs, then names the screen that follows: one of its own
// folder, or what happened (an Exit). The step loop runs them one after another, so the stack
// stays flat however long the session.
struct Step {
  using Fn = Step (*)(Program&);
  constexpr Step() = default;
  constexpr Step(Fn fn) : fn_(fn) {}  // NOLINT(google-explicit-constructor): screens are steps
  constexpr Step(Exit exit) : exit_(exit) {}  // NOLINT(google-explicit-constructor): as above
  explicit operator bool() const { return fn_ != nullptr || exit_.has_value(); }
  // What happened, for the flow to name the next screen; none for a screen.
  std::optional<Exit> exit() const { return exit_; }
  Step operator()(Program& program) const { return fn_(program); }
  bool operator==(const Step&) const = default;

 private:
  Fn fn_ = nullptr;
  std::optional<Exit> exit_;
};

// Unwinds the work a file failure abandoned to the step loop, which goes on at the screen of
// the failure's handler (see OnFileFailure).
struct ContinueAt {
  std::function<Step(Program&)> screen;
};

// A screen's handler of file failures, for as long as it lives: a failure of the work in its
// scope is abandoned, unwound to the step loop, which goes on at this screen with the failure.
// The screen runs once the failed work has unwound, so what it needs of that work it holds by
// value.
class [[nodiscard]] OnFileFailure {
 public:
  using Screen = std::function<Step(Program&, const DeviceFailure&)>;
  OnFileFailure(ErrorTrap& trap, Screen screen);
  // For a screen that needs nothing of the failure.
  OnFileFailure(ErrorTrap& trap, Step screen);

 private:
  ErrorTrap::FileHandler handler_;
};

}  // namespace vorlix

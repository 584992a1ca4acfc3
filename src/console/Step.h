// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace vorlix {

struct Program;

// One screen of the program: it runs, then names the screen that follows. The step loop runs
// them one after another, so the stack stays flat however long the session.
struct Step {
  using Fn = Step (*)(Program&);
  constexpr Step() = default;
  constexpr Step(Fn fn) : fn_(fn) {}  // NOLINT(google-explicit-constructor): screens are steps
  explicit operator bool() const { return fn_ != nullptr; }
  Step operator()(Program& program) const { return fn_(program); }
  bool operator==(const Step&) const = default;

 private:
  Fn fn_ = nullptr;
};

// The run is over: thrown by endProgram, by Ctrl+C, and by a failure no handler can take.
// A non-empty description is shown to the user once the terminal is restored.
struct ProgramExit {
  int code = 0;
  std::string description;
};

// Unwinds the work a file failure abandoned to the step loop, which goes on at the screen of
// the failure's handler (see ErrorTrap).
struct ContinueAt {
  std::function<Step(Program&)> screen;
};

}  // namespace vorlix

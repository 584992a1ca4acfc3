#pragma once

#include <functional>

#include "console/DeviceFailure.h"
#include "console/ErrorTrap.h"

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

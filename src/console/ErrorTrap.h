#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "console/DeviceFailure.h"
#include "console/Step.h"

namespace vorlix {

// The one installed failure handler. A handler either continues at a screen (the failed
// activity is abandoned) or shows its message and has the failed operation run again.
// While a handler runs, and while none is installed, a failure ends the program.
class ErrorTrap {
 public:
  void continueAt(Step handler) {
    step_ = handler;
    retry_ = nullptr;
  }
  void retryAfter(std::function<void(const DeviceFailure&)> handler) {
    retry_ = std::move(handler);
    step_ = Step{};
  }
  void remove() {
    step_ = Step{};
    retry_ = nullptr;
  }

  bool installed() const { return static_cast<bool>(step_) || static_cast<bool>(retry_); }
  bool handling() const { return handling_; }
  Step continueStep() const { return step_; }
  // The failure the handler is dealing with (or dealt with last).
  const std::optional<DeviceFailure>& lastFailure() const { return last_; }

  // Runs one device operation under the trap.
  template <class Operation>
  decltype(auto) run(Operation&& operation) {
    for (;;) {
      try {
        return operation();
      } catch (const DeviceFailure& failure) {
        route(failure);  // returns only to retry
      }
    }
  }

  // The step loop calls this once a continue-at handler's screen has finished.
  void handlerFinished() { handling_ = false; }

 private:
  void route(const DeviceFailure& failure);

  Step step_;
  std::function<void(const DeviceFailure&)> retry_;
  bool handling_ = false;
  std::optional<DeviceFailure> last_;
};

}  // namespace vorlix

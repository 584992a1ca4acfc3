// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "console/DeviceFailure.h"
#include "console/ProgramExit.h"

namespace vorlix {

// How the program answers a failure of a file or of the printer. There is one way:
//
// - A file failure goes to the handler of the screen that owns the work that failed. The
//   screen installs it for the scope of that work, as a FileHandler, and it is gone when that
//   scope ends, however it ends: a handler never outlives its work. The handler abandons the
//   failed work by throwing (the program's OnFileFailure unwinds it to the step loop, which
//   goes on at the handler's screen); one that returns leaves the failure untrapped.
// - A printer failure goes to the printer handler, installed the same way for the whole run
//   (the NOT READY screen): it runs where the failure happened and returns, and the printer
//   step that failed is sent again.
// - A failure with no handler, or one while the printer handler runs, is not trapped: it ends
//   the program with a one-line description, the terminal restored first.
class ErrorTrap {
 public:
  // What a file failure goes to: it abandons the failed work by throwing.
  using FailureHandler = std::function<void(const DeviceFailure&)>;
  using PrinterScreen = std::function<void(const PrinterFailure&)>;

  // A screen's handler of file failures, for as long as it lives.
  class [[nodiscard]] FileHandler {
   public:
    FileHandler(ErrorTrap& trap, FailureHandler handler);
    ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

   private:
    ErrorTrap& trap_;
    FailureHandler outer_;
  };

  // The handler of printer failures, for as long as it lives.
  class [[nodiscard]] PrinterHandler {
   public:
    PrinterHandler(ErrorTrap& trap, PrinterScreen screen);
    ~PrinterHandler();
    PrinterHandler(const PrinterHandler&) = delete;
    PrinterHandler& operator=(const PrinterHandler&) = delete;

   private:
    ErrorTrap& trap_;
    PrinterScreen outer_;
  };

  // The printer handler is running: its own key wait must not end the job it retries.
  bool handlingPrinter() const { return handlingPrinter_; }

  // Runs one device operation under the trap. A file failure goes to the file handler; after
  // a printer failure the printer handler has run and the operation runs again, until it
  // succeeds.
  template <class Operation>
  decltype(auto) run(Operation&& operation) {
    for (;;) {
      try {
        return operation();
      } catch (const PrinterFailure& failure) {
        routePrinter(failure);  // returns only to retry
      } catch (const DeviceFailure& failure) {
        route(failure);
      }
    }
  }

 private:
  [[noreturn]] void route(const DeviceFailure& failure);
  void routePrinter(const PrinterFailure& failure);
  [[noreturn]] static void untrapped(const DeviceFailure& failure);

  FailureHandler file_;
  PrinterScreen printer_;
  bool handlingPrinter_ = false;
};

}  // namespace vorlix

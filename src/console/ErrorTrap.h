#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "console/DeviceFailure.h"
#include "console/Step.h"

namespace vorlix {

// The installed failure handlers. A file failure goes to the one file handler installed last:
// it either continues at a screen (the failed activity is abandoned) or shows its message and
// has the failed operation run again. A printer failure always goes to the printer handler,
// whichever file handler is installed, and the failed printer step is run again. While a
// handler runs, and while none is installed, a failure ends the program.
class ErrorTrap {
 public:
  using RetryHandler = std::function<void(const DeviceFailure&)>;
  using PrinterHandler = std::function<void(const PrinterFailure&)>;

  void continueAt(Step handler) {
    step_ = handler;
    retry_ = nullptr;
  }
  void retryAfter(RetryHandler handler) {
    retry_ = std::move(handler);
    step_ = Step{};
  }
  void onPrinterFailure(PrinterHandler handler) { printer_ = std::move(handler); }

  // Handlers installed for a stretch of work: the ones installed before come back when the
  // scope ends, however it ends.
  class Scope {
   public:
    explicit Scope(ErrorTrap& trap)
        : trap_(trap), step_(trap.step_), retry_(trap.retry_), printer_(trap.printer_) {}
    ~Scope() {
      trap_.step_ = step_;
      trap_.retry_ = std::move(retry_);
      trap_.printer_ = std::move(printer_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ErrorTrap& trap_;
    Step step_;
    RetryHandler retry_;
    PrinterHandler printer_;
  };

  bool installed() const { return static_cast<bool>(step_) || static_cast<bool>(retry_); }
  bool printerHandlerInstalled() const { return static_cast<bool>(printer_); }
  // A handler is running; a failure now is not trapped.
  bool handling() const { return handling_; }
  // The printer handler is running: its own key wait must not end the job it retries.
  bool handlingPrinter() const { return handlingPrinter_; }
  Step continueStep() const { return step_; }
  // The failure the handler is dealing with (or dealt with last).
  const std::optional<DeviceFailure>& lastFailure() const { return last_; }

  // Runs one device operation under the trap; returns only once it has succeeded.
  template <class Operation>
  decltype(auto) run(Operation&& operation) {
    for (;;) {
      try {
        return operation();
      } catch (const PrinterFailure& failure) {
        routePrinter(failure);  // returns only to retry
      } catch (const DeviceFailure& failure) {
        route(failure);  // returns only to retry
      }
    }
  }

  // The step loop calls this once a continue-at handler's screen has finished.
  void handlerFinished() { handling_ = false; }

 private:
  void route(const DeviceFailure& failure);
  void routePrinter(const PrinterFailure& failure);
  [[noreturn]] void untrapped(const DeviceFailure& failure);

  Step step_;
  RetryHandler retry_;
  PrinterHandler printer_;
  bool handling_ = false;
  bool handlingPrinter_ = false;
  std::optional<DeviceFailure> last_;
};

}  // namespace vorlix

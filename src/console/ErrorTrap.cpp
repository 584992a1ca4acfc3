// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ErrorTrap.h"

#include <string>
#include <utility>

#include "console/ScopeGuard.h"

namespace vorlix {

// Swaps failure handlers in and out of the trap and sends each failure to the one installed. A
// constructor exchanges the new handler for the current one and its destructor puts that back, so
// nested handlers must end in reverse order. A failure left unhandled leaves as ProgramExit.
ErrorTrap::FileHandler::FileHandler(ErrorTrap& trap, FailureHandler handler)
    : trap_(trap), outer_(std::exchange(trap.file_, std::move(handler))) {}

ErrorTrap::FileHandler::~FileHandler() {
  trap_.file_ = std::move(outer_);
}

ErrorTrap::PrinterHandler::PrinterHandler(ErrorTrap& trap, PrinterScreen screen)
    : trap_(trap), outer_(std::exchange(trap.printer_, std::move(screen))) {}

ErrorTrap::PrinterHandler::~PrinterHandler() {
  trap_.printer_ = std::move(outer_);
}

void ErrorTrap::untrapped(const DeviceFailure& failure) {
  std::string text = describe(failure.kind());
  if (*failure.what()) text += std::string(": ") + failure.what();
  throw ProgramExit{1, text};
}

void ErrorTrap::route(const DeviceFailure& failure) {
  if (file_) {
    const FailureHandler handler = file_;  // kept whole, whatever it installs
    handler(failure);
  }
  // Reached with no handler or after one returns, so run() never repeats a failed file operation.
  untrapped(failure);
}

void ErrorTrap::routePrinter(const PrinterFailure& failure) {
  // A second printer failure raised inside the handler exits here instead of re-entering it.
  if (handlingPrinter_ || !printer_) untrapped(failure);
  // Set while the handler runs, and cleared however it ends.
  handlingPrinter_ = true;
  const auto running = onScopeExit([this] { handlingPrinter_ = false; });
  const PrinterScreen screen = printer_;  // kept whole, whatever the screen installs
  screen(failure);
}

}  // namespace vorlix

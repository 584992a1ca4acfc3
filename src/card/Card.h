// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "label/LabelRecord.h"

namespace vorlix {

class Console;
class PrinterChannel;

// One printer step of a card: a send that is retried whole when the printer fails it.
struct PrintStep {
  enum Kind { Text, Line, TabTo, TabToLine };
  Kind kind = Text;
  int column = 0;  // for TabTo and TabToLine
  std::string text;
  bool operator==(const PrintStep&) const = default;
};

// What a card prints, read from the program's values.
struct CardContent {
  const LabelRecord& label;
  const std::string& ownerName;
  bool centred = false;
};

// The printer steps of one insert card, 39 lines when its texts keep to their limits.
std::vector<PrintStep> cardSteps(const CardContent& card);

// Sends steps on the console's printer channel, each under the printer trap.
void printSteps(Console& console, const std::vector<PrintStep>& steps);
// Sends steps straight on a channel; a failing step throws PrinterFailure.
void printSteps(PrinterChannel& channel, const std::vector<PrintStep>& steps);

}  // namespace vorlix

#pragma once

#include <string>

#include "console/Colours.h"
#include "console/Console.h"
#include "console/ScreenRoutines.h"
#include "console/Step.h"
#include "entry/LabelRecord.h"
#include "print/PrinterCodes.h"

namespace vorlix {

// Every program-wide value, and the console all screens go through.
struct Program {
  explicit Program(Console& c) : console(c) {}

  Console& console;

  LabelRecord label;
  bool tapeTitlePending = false;
  std::string ownerName;
  bool cardPrinted = false;
  bool centreTitles = false;
  PrinterCodes printerCodes;
  // The label file last saved or recalled, NAME.LBL.
  std::string labelFileName;

  // Start-up values.
  std::string dotGuide;
  std::string noHeaderText;
  int frameRightColumn = 0;

  // Rows of the recall screen: after the listing (L) and of "File Name:" (P).
  int listingEndRow = 0;
  int promptRow = 0;
};

}  // namespace vorlix

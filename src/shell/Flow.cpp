// SPDX-License-Identifier: GPL-3.0-or-later
// The program's flow in one place: which screen follows what happened, and the menu's choices.
// Screens name the screens of their own folder; when they hand over to another folder they say
// what happened, and this file names the screen that follows.

#include <array>

#include "entry/Entry.h"
#include "owner/OwnerName.h"
#include "print/Print.h"
#include "program/Program.h"
#include "shell/Shell.h"
#include "storage/Storage.h"

namespace vorlix {

Step stepAfter(Exit exit, const Program& p) {
  switch (exit) {
    case Exit::StartedUp:
      return checkOwnerFile;  // the owner's name, or the first run's dialog; then the menu
    case Exit::BackToMenu:
      return runOptionsMenu;
    // An accepted label: its tape title if it is pending, the save question after it, then
    // "Print this label now?". A label recalled or already titled goes straight to printing.
    case Exit::LabelAccepted:
      return p.tapeTitlePending ? Step(tapeTitleEntry) : Step(runPrintDialog);
    case Exit::TapeTitleTaken:
      return saveQuestion;
    case Exit::SaveAnswered:
      return runPrintDialog;
    case Exit::LabelRecalled:
      return reviewLabel;
    case Exit::NothingMoreToDo:
      return finishRun;
    case Exit::EndsUnprinted:
      return endProgramScreen;
  }
  return runOptionsMenu;
}

Step resolved(Step step, const Program& p) {
  const std::optional<Exit> exit = step.exit();
  return exit ? stepAfter(*exit, p) : step;
}

std::span<const MenuItem> menuItems() {
  static constexpr std::array<MenuItem, 5> Items{{
      {"Enter New Label ", newLabelEntry},
      {"Recall Previous Label From Disk ", recallLabel},
      {"Edit \"User\" Name ", confirmOwnerName},
      {"Send Printer Setup String ", printerSetup},
      {"Quit ", quitProgram},
  }};
  return Items;
}

}  // namespace vorlix

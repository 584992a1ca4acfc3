// SPDX-License-Identifier: GPL-3.0-or-later
// The program's flow in one place: which screen follows what happened, and the menu's choices.
// Screens name the screens of their own folder; when they hand over to another folder they say
// what happened, and this file names the screen that follows.

#include <array>

#include "entry/Entry.h"
#include "owner/Owner.h"
#include "print/Print.h"
#include "program/Program.h"
#include "shell/Shell.h"
#include "storage/Storage.h"

namespace vorlix {

Step stepAfter(Exit exit, const Program& p) {
  switch (exit) {
    case Exit::StartedUp:
      return ownerFileReading;  // the owner's name, or the first run's dialog; then the menu
    case Exit::BackToMenu:
      return optionsMenu;
    // An accepted label: its tape title if it is pending, the save question after it, then
    // "Print this label now?". A label recalled or already titled goes straight to printing.
    case Exit::LabelAccepted:
      return p.tapeTitlePending ? Step(tapeTitleEntry) : Step(printDialog);
    case Exit::TapeTitleTaken:
      return saveQuestion;
    case Exit::SaveAnswered:
      return printDialog;
    case Exit::LabelRecalled:
      return labelReviewScreen;
    case Exit::NothingMoreToDo:
      return runEndScreen;
    case Exit::EndsUnprinted:
      return endProgramScreen;
  }
  return optionsMenu;
}

Step resolved(Step step, const Program& p) {
  const std::optional<Exit> exit = step.exit();
  return exit ? stepAfter(*exit, p) : step;
}

std::span<const MenuItem> menuItems() {
  static constexpr std::array<MenuItem, 5> Items{{
      {"Enter New Label ", newLabelEntry},
      {"Recall Previous Label From Disk ", recallDialog},
      {"Edit \"User\" Name ", ownerNameQuestion},
      {"Send Printer Setup String ", printerSetupDialog},
      {"Quit ", quitScreen},
  }};
  return Items;
}

}  // namespace vorlix

// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "print/Print.h"
#include "program/Program.h"

namespace vorlix {

// Asks the yes/no questions before and after a card is printed. A yes to printing leads through
// centringQuestion to cardPrintingScreen; a no goes to moreToDoQuestion, which leaves this group
// of screens with an Exit. Printing again goes back through centringQuestion, so the centring is
// chosen anew for each reprint. An answer that is neither yes nor no gets the same question again.
Step printDialog(Program& p) {
  Console& c = p.console;
  resetPromptRows(c);
  c.moveTo(PromptRow, 25);
  c.setColours(Yellow, Black);
  const Answer answer = askYesNo(c, "Print this label now?  (y/n)  ", AnswerRule::WholeAnswer);
  c.setColours(White, Black);
  if (answer == Answer::Yes) return centringQuestion;
  if (answer == Answer::No) return moreToDoQuestion;
  alertTones(c);
  // Naming itself as the next step asks again through the step loop, without a nested call.
  return printDialog;
}

Step centringQuestion(Program& p) {
  Console& c = p.console;
  for (;;) {
    p.centreTitles = false;
    resetPromptRows(c);
    c.moveTo(PromptRow, 23);
    c.setColours(White, Black);
    const Answer answer =
        askYesNo(c, "Want song titles centered?  (y/n)  ", AnswerRule::FirstCharacter);
    if (answer != Answer::Neither) {
      p.centreTitles = answer == Answer::Yes;
      return cardPrintingScreen;
    }
    alertTones(c);
  }
}

Step printAgainQuestion(Program& p) {
  Console& c = p.console;
  for (;;) {
    // Sounded at the top of the loop, the tones go with the first asking as well as each repeat,
    // so an unclear answer needs none of its own below.
    alertTones(c);
    c.setColours(White, Black);
    blankFootRows(c);
    c.moveTo(PromptRow, 23);
    c.setColours(White, Black);
    c.writeText("Print ");
    c.setColours(Yellow, Black);
    c.writeText("THIS");
    c.setColours(White, Black);
    // The question goes on from the cursor: "Print " and "THIS" fill columns 23-32, and this text
    // follows at 33.
    const Answer answer = askYesNo(c, " label again?  (y/n)  ", AnswerRule::FirstCharacter);
    if (answer == Answer::Yes) return centringQuestion;
    if (answer == Answer::No) {
      c.clearScreen();
      return moreToDoQuestion;
    }
  }
}

Step moreToDoQuestion(Program& p) {
  Console& c = p.console;
  for (;;) {
    c.setColours(White, Black);
    c.clearScreen();
    c.moveTo(PromptRow, 29);
    c.setColours(Yellow, Black);
    const Answer answer = askYesNo(c, "More to do?  (y/n)  ", AnswerRule::WholeAnswer);
    c.setColours(White, Black);
    if (answer == Answer::Yes) return Exit::BackToMenu;
    if (answer == Answer::No) return Exit::NothingMoreToDo;
    alertTones(c);
  }
}

}  // namespace vorlix

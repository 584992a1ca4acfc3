// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/ScreenLayout.h"

namespace vorlix {

// The small routines nearly every screen uses. None keeps state.

// A double quote, as the screens' messages put one around a name or a word.
inline const std::string Quote = "\"";

// Discards every waiting keystroke; returns at once when none waits.
void flushKeys(Console& console);
// Waits for one keystroke and discards it. No flush first: a key typed earlier ends it at once.
void waitForKey(Console& console);
// flushKeys, waitForKey, then clears the screen in the current colours.
void waitKeyThenClear(Console& console);
// 1760 Hz then 1397 Hz, one tick each: a refused answer.
void alertTones(Console& console);
// 440 Hz for 4 ticks then 311 Hz for 7: a failure.
void failureTones(Console& console);
// Which typed answers a y/n question takes as yes or no, either in any case.
enum class AnswerRule {
  FirstCharacter,  // the answer's first character: "yes", "Nope"
  WholeAnswer,     // the answer alone: "y", "N"
};
enum class Answer { Yes, No, Neither };
Answer answerOf(std::string_view typed, AnswerRule rule);
// A y/n question at the cursor, in the current colours: flushKeys, then readField with the
// prompt, the answer judged by the rule.
Answer askYesNo(Console& console, std::string_view prompt, AnswerRule rule);

// Rows 22-24 blanked in columns 1-79, the cursor left at the end of row 24 (a line end there
// would scroll the screen).
void blankFootRows(Console& console);
// Row 22: a rule of 79 x 196 (column 80 blank); row 23: 79 blanks; cursor at row 24, column 1.
void resetPromptRows(Console& console);
// A note the program has for the user (what it changed on its own, such as a recalled label's
// lines held to their fields), once: on row 24 under the prompt rows, cut or padded to 79
// columns, Yellow on Black, with no line end (one there would scroll the screen); then the
// note is emptied and the colours are White on Black. Nothing when the note is empty.
void tellNote(Console& console, std::string& note);
// A short fixed wait that keeps the message above it readable.
void shortPause(Console& console);
// Writes a key name (already padded with one blank either side) in `reverseFg` on White,
// then sets the colours back to those of the surrounding text.
void showKeyName(Console& console, std::string_view name, int reverseFg, int textFg, int textBg);
// Blanks, in the current colours. The row from column 1, WholeRow or ToColumn79 wide; the
// line then ends, once for a whole row, so the cursor is at the start of the next row:
void blankRow(Console& console, int row, int width);
// The same from the cursor, `width` blanks:
void writeBlankLine(Console& console, int width);
// `count` blanks from the cursor, without a line end (where one would scroll the screen, or
// the text goes on after them).
void writeBlanks(Console& console, int count);
// n x 196 followed by 16 (a dashed leader ending in an arrow); no line end.
void drawLeader(Console& console, int dashes);

}  // namespace vorlix

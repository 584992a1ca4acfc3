// SPDX-License-Identifier: GPL-3.0-or-later
/* The yardstick for start-up and memory: the least a full-screen ncursesw program does. It
 * takes the terminal, fills every cell of one 80x25 screen in colour (the last text written is
 * the same line the program's title screen ends with), waits for a key and gives the terminal
 * back. */
#include <curses.h>
#include <locale.h>
#include <wchar.h>

int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(1, 231, 19);
  init_pair(2, 227, 19);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const wchar_t text[2] = {
          row >= 3 && row <= 12 && column >= 16 && column < 63 ? L'\x2588' : L' ', 0};
      cchar_t cell;
      setcchar(&cell, text, A_NORMAL, 1, NULL);
      mvadd_wch(row, column, &cell);
    }
  }
  attrset(COLOR_PAIR(2));
  mvaddstr(22, 26, "(press any key to continue)");
  refresh();
  getch();
  endwin();
  return 0;
}

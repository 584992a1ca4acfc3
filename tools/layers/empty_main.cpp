// SPDX-License-Identifier: GPL-3.0-or-later
// A program of one layer linked whole: it links only if every call the layer makes is to a
// layer under it.
int main() {
  return 0;
}

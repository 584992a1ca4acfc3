// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark session on the test doubles, for what the screen model alone decides:
//   vorlix_model frames   keystrokes, presents, and the terminal bytes any display needs at
//                         least (the UTF-8 bytes of every cell that changed between consecutive
//                         presented screens) against a full repaint of every presented screen
//   vorlix_model run      the session once, for callgrind to count its instructions
//   vorlix_model growth   recalling a label among 10, 1,000 and 10,000 label files: median
//                         microseconds of the listing and the name found
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Session.h"
#include "support/Rig.h"
#include "text/Cp437.h"

namespace vorlix::bench {
namespace {

using test::Rig;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "vorlix_model: %s\n", what.c_str());
  std::exit(1);
}

std::size_t utf8Bytes(const Cell& cell) {
  const char32_t u = cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch);
  return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

// Runs the whole session; it must end by itself with every key used.
void runSession(Rig& rig) {
  rig.writeFile("vorlix.usr", SessionOwnerFile);
  rig.type(sessionKeys());
  const test::Outcome outcome = rig.run();
  if (!outcome.ended || outcome.exitCode != 0 || rig.keys.left() != 0)
    fail("the session did not run to its end:\n" + rig.dump());
}

int frames() {
  Rig rig;
  rig.display.keepFrames = true;
  runSession(rig);
  std::size_t lowerBound = 0;
  std::size_t fullRepaints = 0;
  const ScreenModel* before = nullptr;
  for (const ScreenModel& frame : rig.display.frames) {
    for (int r = 1; r <= ScreenModel::Rows; ++r) {
      for (int c = 1; c <= ScreenModel::Columns; ++c) {
        const Cell& cell = frame.cell(r, c);
        const std::size_t bytes = utf8Bytes(cell);
        fullRepaints += bytes;
        // The terminal starts with nothing of ours on it: the first screen is all new.
        if (!before || !(before->cell(r, c) == cell)) lowerBound += bytes;
      }
    }
    before = &frame;
  }
  std::printf("keys %zu\npresents %d\nlower_bound_bytes %zu\nfull_repaint_bytes %zu\n",
              sessionKeys().size(), rig.display.presents, lowerBound, fullRepaints);
  return 0;
}

int run() {
  Rig rig;
  runSession(rig);
  std::printf("keys %zu\n", sessionKeys().size());
  return 0;
}

// Label files named L0000000.LBL on, each a copy of the session's saved label.
void fillDirectory(const Rig& rig, const std::string& label, int count) {
  char name[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "L%07d.LBL", i);
    rig.writeFile(name, label);
  }
}

int growth() {
  std::string label;
  {
    Rig saved;
    runSession(saved);
    label = saved.readFile("MIXTAPE.LBL");
    if (label.empty()) fail("the session saved no MIXTAPE.LBL");
  }
  for (const int count : {10, 1000, 10000}) {
    Rig rig;
    rig.writeFile("vorlix.usr", SessionOwnerFile);
    fillDirectory(rig, label, count);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "L%07d\r", count / 2);
    const int repeats = count >= 10000 ? 9 : 31;
    std::vector<double> micros;
    for (int i = 0; i < repeats; ++i) {
      // Start-up, the menu's recall choice, the name: it stops at the review of the label.
      rig.type(std::string(" 2\r") + wanted);
      const auto start = std::chrono::steady_clock::now();
      const test::Outcome outcome = rig.run();
      const auto end = std::chrono::steady_clock::now();
      if (!outcome.keysRanOut || rig.trimmedRow(23).find("correct?") == std::string::npos)
        fail("the recall did not reach the review:\n" + rig.dump());
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(micros.begin(), micros.begin() + repeats / 2, micros.end());
    std::printf("recall_%d_us %.1f\n", count, micros[static_cast<std::size_t>(repeats / 2)]);
  }
  return 0;
}

}  // namespace
}  // namespace vorlix::bench

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "frames") return vorlix::bench::frames();
  if (mode == "run") return vorlix::bench::run();
  if (mode == "growth") return vorlix::bench::growth();
  std::fprintf(stderr, "usage: vorlix_model frames|run|growth\n");
  return 2;
}

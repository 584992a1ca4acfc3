// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the README: scripted sessions of the whole program on the test doubles, each
// stopped where the user would look, the screen drawn to a PNG.
//
//   vorlix_screenshots OUTDIR [PRINTED.prn]
//
// PRINTED.prn receives the printer bytes of the session that prints a card, for the virtual
// printer to turn into a page.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ScreenPicture.h"
#include "support/Rig.h"

namespace {

using vorlix::test::Rig;

// A label worth looking at: both sides full, one title line of each length.
const char* const Side1[] = {"Neon Harbour",
                             "Midnight Ferry",
                             "Glass Lighthouse",
                             "Tidal Radio",
                             "Saltwater Static",
                             "Paper Moon Motel",
                             "Coastline (Reprise)",
                             "Drift",
                             "Low Tide Lullaby",
                             "Harbour Lights",
                             "Seagull Telegraph",
                             "Foghorn Waltz",
                             "Pier 9",
                             "The Long Way Round",
                             "Undertow",
                             "Last Bus Home"};
const char* const Side2[] = {
    "Cassette Sunrise",   "Chrome Tape",     "Rewind",       "Side B Blues",
    "Auto-Reverse",       "Dolby Noise",     "Pause Button", "Tape Hiss Serenade",
    "Play / Record",      "Capstan",         "Pinch Roller", "Ninety Minutes",
    "Fast Forward Heart", "Wow and Flutter", "Leader Tape",  "The End of the Reel"};

std::string labelKeys() {
  std::string keys = "1\rThe Harbour Lights\rMagnetic Tapes\ry\r";
  for (const char* title : Side1) keys += std::string(title) + "\r";
  for (const char* title : Side2) keys += std::string(title) + "\r";
  return keys;
}

// Up to the card preview: the label accepted, its tape title, not saved, printed centred.
std::string previewKeys() {
  return labelKeys() + "y\rSummer Mix '86\rfor the long drive\rn\ry\ry\r";
}

struct Shot {
  const char* name;
  const char* shows;  // a text on the screen wanted, so a session gone astray is noticed
  std::string keys;
  std::function<void(Rig&)> prepare = [](Rig&) {};
};

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTDIR [PRINTED.prn]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    std::filesystem::create_directories(out);
    const Shot shots[] = {
        {"title", "(press any key to continue)", ""},
        {"menu", "O p t i o n s", " "},
        {"label", "Are above entries correct?", " " + labelKeys()},
        {"card-preview", "Insert paper into printer", " " + previewKeys()},
        {"not-ready", "NOT READY", " 4\r ", [](Rig& rig) { rig.printer.offLine = true; }},
        // The printer set up first, as for a real card; then the card, no reprint, no more.
        {"cutting-template", "Label Cutting Template", " 4\r " + previewKeys() + " n\rn\r"},
    };
    for (const Shot& shot : shots) {
      Rig rig;
      rig.writeFile("vorlix.usr", vorlix::test::ownerFileBytes("Tape Club"));
      shot.prepare(rig);
      rig.type(shot.keys);
      const vorlix::test::Outcome outcome = rig.run();
      // Every session stops at a screen waiting for the user, never at the end of the run.
      if (!outcome.keysRanOut || rig.dump().find(shot.shows) == std::string::npos)
        throw std::runtime_error(std::string(shot.name) + ": the session did not stop at \"" +
                                 shot.shows + "\"\n" + rig.dump());
      const std::filesystem::path png = out / (std::string(shot.name) + ".png");
      vorlix::screenshots::writeScreenPicture(rig.console.screen(), png);
      std::printf("%s\n", png.c_str());
      if (argc == 3 && std::string(shot.name) == "cutting-template") {
        if (!rig.program.cardPrinted)
          throw std::runtime_error("cutting-template: no card was printed\n" + rig.dump());
        writeBytes(argv[2], rig.printer.bytes);
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vorlix_screenshots: %s\n", failure.what());
    return 1;
  }
  return 0;
}

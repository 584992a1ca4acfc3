// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a pseudo-terminal under locales of three character sets: what the set has
// is sent as itself, lines and blocks through the terminal's line-drawing set, keys typed in the
// set are read as its characters; a UTF-8 locale is sent UTF-8. And NO_COLOR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TerminalSession.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

const std::string Binary = VORLIX_BINARY;

bool has(const std::string& bytes, const std::string& part) {
  return bytes.find(part) != std::string::npos;
}

TEST(Locales, TheScreenAndTheKeysInTheLocalesCharacterSet) {
  // A Latin-1 locale of our own, made from glibc's sources, so the test needs none installed.
  TempDir locales;
  ASSERT_EQ(std::system(("localedef -i en_US -f ISO-8859-1 '" +
                         (locales.path() / "en_US.ISO-8859-1").string() + "' 2>/dev/null")
                            .c_str()),
            0);
  struct Case {
    std::string locale;
    bool utf8;
    std::string typed;  // "Café" as the terminal sends it
    std::string shown;  // the artist as the screen then shows it
    std::string rule;   // the bytes of a horizontal line
  };
  const Case cases[] = {
      {"C", false, "Caf\xE9", "Caf", "\x1b(0q"},
      {"en_US.ISO-8859-1", false, "Caf\xE9", "Caf\xC3\xA9", "\x1b(0q"},
      {"C.UTF-8", true, "Caf\xC3\xA9", "Caf\xC3\xA9", "\xE2\x94\x80"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";
    TerminalSession s(dir.path(), {Binary},
                      {"LC_ALL=" + c.locale, "LOCPATH=" + locales.path().string()});
    s.readUtf8(c.utf8);
    ASSERT_TRUE(s.waitForText("(press any key to continue)")) << c.locale << "\n" << s.screen();
    s.type(" ");
    ASSERT_TRUE(s.waitForCursor(23, 61)) << c.locale << "\n" << s.screen();
    std::string rule;
    for (int i = 0; i < 44; ++i) rule += "\xE2\x94\x80";
    EXPECT_EQ(s.row(2), std::string(17, ' ') + rule) << c.locale;
    s.type("1\r");
    ASSERT_TRUE(s.answer(3, 37, c.typed)) << c.locale << "\n" << s.screen();
    ASSERT_TRUE(s.waitForCursor(5, 37)) << c.locale << "\n" << s.screen();
    // The cells: the same whatever the set.
    EXPECT_EQ(s.row(3), "            Side-1 Artist's Name:   " + c.shown) << c.locale;
    std::string dots;
    for (int i = 0; i < 30; ++i) dots += "\xC2\xB7";
    EXPECT_EQ(s.row(5), "            Side-2 Artist's Name:   " + dots) << c.locale;

    // The bytes.
    const std::string& sent = s.output();
    EXPECT_TRUE(has(sent, c.rule)) << c.locale;
    if (c.locale == "C") {
      for (const char byte : sent)
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "C: ASCII only";
    } else if (!c.utf8) {
      EXPECT_TRUE(has(sent, "Caf\xE9")) << "the letter as itself";
      EXPECT_TRUE(has(sent, "\xB7\xB7\xB7")) << "the dots as themselves";
      EXPECT_FALSE(has(sent, "\xE2\x94")) << "no UTF-8";
    } else {
      EXPECT_FALSE(has(sent, "\x1b(0")) << "no line-drawing set";
    }
    s.type("\x03");
    s.waitForExit();
  }
}

// NO_COLOR set to anything: the rendition of a terminal without colours; set empty, as unset.
TEST(Locales, NoColorSendsNoColours) {
  for (const char* setting : {"NO_COLOR=1", "NO_COLOR="}) {
    TempDir dir;
    std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";
    TerminalSession s(dir.path(), {Binary}, {setting});
    ASSERT_TRUE(s.waitForText("(press any key to continue)")) << setting << "\n" << s.screen();
    const bool coloured = std::string(setting) == "NO_COLOR=";
    EXPECT_EQ(has(s.output(), "\x1b[38;5;"), coloured) << setting;
    EXPECT_EQ(has(s.output(), "\x1b[48;5;"), coloured) << setting;
    EXPECT_EQ(has(s.output(), "\x1b[1m"), !coloured) << setting << ": bright text in bold";
    s.type("\x03");
    s.waitForExit();
  }
}

}  // namespace
}  // namespace vorlix::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/AsciiCase.h"
#include "text/Characters.h"
#include "text/Iconv.h"
#include "text/WordWrap.h"

namespace vorlix {
namespace {

TEST(Characters, EachSenseOfControlAtItsEdges) {
  struct Case {
    char32_t c;
    bool c0, del, c1, ascii, unicode, printable;
  };
  const Case cases[] = {
      {0x00, true, false, false, true, true, false},
      {0x1F, true, false, false, true, true, false},
      {0x20, false, false, false, false, false, true},
      {0x7E, false, false, false, false, false, true},
      {0x7F, false, true, false, true, true, false},
      {0x80, false, false, true, false, true, false},
      {0x9F, false, false, true, false, true, false},
      {0xA0, false, false, false, false, false, false},
      {0x2028, false, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<unsigned>(k.c));
    EXPECT_EQ(isC0Control(k.c), k.c0);
    EXPECT_EQ(isDelete(k.c), k.del);
    EXPECT_EQ(isC1Control(k.c), k.c1);
    EXPECT_EQ(isAsciiControl(k.c), k.ascii);
    EXPECT_EQ(isUnicodeControl(k.c), k.unicode);
    EXPECT_EQ(isPrintableAscii(k.c), k.printable);
    // A byte says the same whether char is signed or not: 0x80-0xFF are not C0.
    if (k.c < 0x100) {
      const char byte = static_cast<char>(k.c);
      EXPECT_EQ(isAsciiControl(byte), k.ascii);
      EXPECT_EQ(isUnicodeControl(byte), k.unicode);
      EXPECT_EQ(isPrintableAscii(byte), k.printable);
    }
  }
  EXPECT_FALSE(isAsciiControl('\xFF'));
}

// The letters next to A-Z and a-z, and bytes above ASCII (a letter in Latin-1, code page 437's
// letters, UTF-8's bytes), stay whatever the locale.
TEST(AsciiCase, OnlyTheLettersOfAsciiChange) {
  EXPECT_EQ(lowerAscii("@AZ[`az{\xC1\x80\xC3\x89"), "@az[`az{\xC1\x80\xC3\x89");
  EXPECT_EQ(upperAscii("@AZ[`az{\xE1\x81\xC3\xA9"), "@AZ[`AZ{\xE1\x81\xC3\xA9");
}

TEST(WordWrap, RowsBrokenAtBlanks) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* text;
    std::size_t width;
    std::size_t rows;
    Rows wrapped;
  };
  const std::size_t All = 99;
  const Case cases[] = {
      {"", 5, All, {}},
      {"   ", 5, All, {}},
      // A word that ends exactly at the width stays; one character more goes on.
      {"abc de fgh", 6, All, {"abc de", "fgh"}},
      {"abc def", 6, All, {"abc", "def"}},
      // Runs of blanks, and blanks at the ends, are one break.
      {"  ab    cd  ", 5, All, {"ab cd"}},
      {"ab    cd", 4, All, {"ab", "cd"}},
      // A word longer than a row is broken where the row ends, after what the row held.
      {"a abcdefghij b", 4, All, {"a", "abcd", "efgh", "ij b"}},
      {"abcdefgh", 4, All, {"abcd", "efgh"}},
      // Cut short: the mark takes the end of the last row, back to a blank.
      {"one two three four five six", 10, 2, {"one two", "three..."}},
      {"abcdefghijklmnopqrstuvwxyz", 10, 2, {"abcdefghij", "klmnopq..."}},
      {"one two three", 20, 1, {"one two three"}},
      {"abc def", 2, 1, {"..."}},
      {"abc", 0, All, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(wrappedAtWords(k.text, k.width, k.rows), k.wrapped);
  }
}

TEST(Iconv, ConvertsOrSaysWhyItDidNotOpen) {
  Iconv unknown("UTF-8", "NO-SUCH-CHARSET");
  EXPECT_FALSE(unknown.isOpen());
  EXPECT_EQ(unknown.failure(), "iconv knows no conversion from NO-SUCH-CHARSET to UTF-8");

  Iconv latin1("UTF-8", "ISO-8859-1");
  ASSERT_TRUE(latin1.isOpen());
  EXPECT_EQ(latin1.failure(), "");
  std::string in = "caf\xE9";
  std::string out(8, '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  EXPECT_EQ(latin1.convert(inAt, inLeft, outAt, outLeft), 0U);
  EXPECT_EQ(inLeft, 0U);
  EXPECT_EQ(out.substr(0, out.size() - outLeft), "caf\xC3\xA9");
}

}  // namespace
}  // namespace vorlix

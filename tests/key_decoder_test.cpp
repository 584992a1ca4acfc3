// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/Backends.h"
#include "console/KeyDecoder.h"
#include "support/Keys.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using key::scan;
using namespace std::string_literals;

// One chunk of input as `check` hands it to `feed`: the raw bytes and the moment they arrive. The
// times in a case run forward, and the gaps between them decide whether a pending Esc still joins
// what follows.
struct Read {
  std::string bytes;
  int at = 0;  // milliseconds
};

// One row of a table: what goes in, and the complete list of keys that must come out, in order. An
// empty `keys` means the input must yield nothing at all.
struct Case {
  const char* what;
  std::vector<Read> reads;
  std::vector<std::string> keys;
  // The default of -1 leaves `expire` uncalled, so a lone Esc in such a row has only a later read
  // to settle it. Zero would count as a time.
  int expireAt = -1;  // the time last told, if any
};

// Each case from a fresh decoder: the reads in order, then the time, then every key out.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder decoder;
    // All reads go in before the first key is taken out, so the decoder has to queue what it has
    // decoded.
    for (const Read& read : c.reads) decoder.feed(read.bytes, std::chrono::milliseconds(read.at));
    if (c.expireAt >= 0) decoder.expire(std::chrono::milliseconds(c.expireAt));
    std::vector<std::string> keys;
    while (auto k = decoder.next()) keys.push_back(*k);
    // EXPECT rather than ASSERT: a failing row is named by `what` and the remaining rows still
    // run.
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// For rows where timing plays no part. A plain literal passed here ends at its first zero byte, so
// input holding "\x00" needs the `s` suffix.
std::vector<Read> one(std::string bytes) {
  return {{std::move(bytes), 0}};
}

TEST(KeyDecoder, WholeSequencesOfTheCommonTerminals) {
  // In the modifier rows Alt wins over Ctrl: "1;7F", which is both, gives 159, the Alt code for
  // End. Shift alone leaves a cursor or editing key plain, yet gives F1 its own code, 84. In the
  // overlong row, Esc, "[" and 31 of the forty ones are swallowed, so nine ones and the "A" remain
  // as text.
  check({
      {"xterm cursor keys",
       one("\x1b[A\x1b[B\x1b[C\x1b[D"),
       {key::Up, key::Down, key::Right, key::Left}},
      {"application cursor keys",
       one("\x1bOA\x1bOB\x1bOC\x1bOD"),
       {key::Up, key::Down, key::Right, key::Left}},
      {"xterm Home End",
       one("\x1b[H\x1b[F\x1bOH\x1bOF"),
       {key::Home, key::End, key::Home, key::End}},
      {"VT220 editing keys",
       one("\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~"),
       {key::Home, key::Insert, key::Delete, key::End, key::PageUp, key::PageDown}},
      {"rxvt Home End", one("\x1b[7~\x1b[8~"), {key::Home, key::End}},
      {"xterm F1-F4", one("\x1bOP\x1bOQ\x1bOR\x1bOS"), {scan(59), scan(60), scan(61), scan(62)}},
      {"VT220 F1-F4",
       one("\x1b[11~\x1b[12~\x1b[13~\x1b[14~"),
       {scan(59), scan(60), scan(61), scan(62)}},
      {"Linux console F1-F5",
       one("\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"),
       {scan(59), scan(60), scan(61), scan(62), scan(63)}},
      {"F5-F12",
       one("\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"),
       {scan(63), scan(64), scan(65), scan(66), scan(67), scan(68), scan(133), scan(134)}},
      {"Ctrl, Alt, Shift cursor keys",
       one("\x1b[1;5D\x1b[1;5C\x1b[1;3D\x1b[1;2A\x1b[1;5H\x1b[1;7F"),
       {scan(115), scan(116), scan(155), key::Up, scan(119), scan(159)}},
      {"modified editing keys",
       one("\x1b[3;5~\x1b[2;3~\x1b[5;5~\x1b[6;2~"),
       {scan(147), scan(162), scan(132), key::PageDown}},
      {"modified F-keys",
       one("\x1b[1;2P\x1bO2Q\x1b[15;5~\x1b[24;3~\x1b[23;2~\x1b[11;5~"),
       {scan(84), scan(85), scan(98), scan(140), scan(135), scan(94)}},
      {"rxvt modifiers",
       one("\x1b[2^\x1b[5$\x1bOd\x1b[a\x1b[3@"),
       {scan(146), key::PageUp, scan(115), key::Up, scan(147)}},
      {"Shift+Tab", one("\x1b[Z"), {scan(15)}},
      {"application keypad", one("\x1bOM\x1bOq\x1bOk"), {key::Enter, "1", "+"}},
      {"a sequence longer than any is let go at the longest: the rest is typed text",
       one("\x1b[" + std::string(40, '1') + "A"),
       {"1", "1", "1", "1", "1", "1", "1", "1", "1", "A"}},
      {"sequences of no key go whole, text around them stays",
       one("a\x1b[200~b\x1b[201~c\x1b[25~\x1b[?1;2c\x1b[<0;3;4M\x1b[1;5E\x1b[99X"),
       {"a", "b", "c"}},
      {"a sequence broken by a control key: no key, the control key kept",
       one("\x1b[1;\x03x"),
       {key::CtrlC, "x"}},
  });

  // A sequence that never ends holds nothing back for long: Ctrl+C after it still comes.
  KeyDecoder decoder;
  decoder.feed("\x1b[" + std::string(10000, '1') + "\x03", 0ms);
  // Only the final key matters, as the digits past the length limit come out as typed text before
  // it.
  std::string last;
  while (auto k = decoder.next()) last = *k;
  EXPECT_EQ(last, key::CtrlC);
  // No deadline means that no unfinished sequence is still held.
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  // The limit is 50 ms between bytes, not for the sequence as a whole: reads at 0, 30 and 60 still
  // join, as each gap is 30. With a single gap of 60, `feed` itself drops the stale "\x1b[1;" and
  // "5D" is read afresh.
  check({
      {"after the Esc", {{"\x1b", 0}, {"[A", 10}}, {key::Up}},
      {"inside the parameters", {{"\x1b[1;", 0}, {"5D", 40}}, {scan(115)}},
      {"the delay counts from the last byte", {{"\x1b[", 0}, {"1", 30}, {";5D", 60}}, {scan(115)}},
      {"SS3", {{"\x1bO", 0}, {"P", 20}}, {scan(59)}},
      {"Linux console", {{"x\x1b", 0}, {"[[", 5}, {"B", 10}}, {"x", scan(60)}},
      {"byte by byte", {{"\x1b", 0}, {"[", 1}, {"2", 2}, {"4", 3}, {"~", 4}}, {scan(134)}},
      {"a rest that comes too late is typed text", {{"\x1b[1;", 0}, {"5D", 60}}, {"5", "D"}},
  });
}

TEST(KeyDecoder, EscAndACharacterIsAnAltChordNotEsc) {
  // Literals are split after some "\x1b" because a hex escape takes in every hex digit that
  // follows: "\x1bA" would be one escape, not Esc and "A". A chord takes exactly one character, so
  // "\x1bxcd" is Alt+x, then "c" and "d".
  check({
      {"Alt+letters",
       one("\x1bq\x1b"
           "A\x1bm"),
       {scan(16), scan(30), scan(50)}},
      {"Alt+digits and punctuation",
       one("\x1b"
           "1\x1b"
           "0\x1b=\x1b.\x1b;"),
       {scan(120), scan(129), scan(131), scan(52), scan(39)}},
      {"Alt and a key without a DOS code: nothing", one("\x1b!\x1b~"), {}},
      {"typing around a chord", one("ab\x1bxcd"), {"a", "b", scan(45), "c", "d"}},
      {"the letter in the next read, within the delay", {{"\x1b", 0}, {"f", 30}}, {scan(33)}},
      {"Alt and a control key is that key",
       one("\x1b\x03\x1b\x7f\x1b\r"),
       {key::CtrlC, key::Backspace, key::Enter}},
      {"Alt and a character beyond ASCII: dropped whole", {{"\x1b\xc3", 0}, {"\xa9x", 5}}, {"x"}},
  });
}

TEST(KeyDecoder, ALoneEscIsAKeyOnceTheDelayHasPassed) {
  // The delay is inclusive: Esc at 0 is still pending at 49 and a key at 50. On expiry, Esc with a
  // single "[" or "O" can still be read as an Alt chord, while a longer unfinished sequence has no
  // such reading and vanishes.
  check({
      {"told the time", {{"\x1b", 0}}, {key::Escape}, 50},
      {"not yet", {{"\x1b", 0}}, {}, 49},
      {"the next byte after the delay", {{"\x1b", 100}, {"x", 160}}, {key::Escape, "x"}},
      {"Esc before a sequence", one("\x1b\x1b[A"), {key::Escape, key::Up}},
      {"Esc [ alone is Alt+[", {{"\x1b[", 0}}, {scan(26)}, 50},
      {"Esc O alone is Alt+O", {{"\x1bO", 0}}, {scan(24)}, 70},
      {"a sequence cut off is no key", {{"\x1b[1;", 0}}, {}, 50},
  });

  KeyDecoder decoder;
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("a\x1b", 100ms);
  EXPECT_EQ(decoder.deadline(), 150ms);
  // Each new byte of a pending sequence restarts the delay: 120 + 50 = 170.
  decoder.feed("[", 120ms);
  EXPECT_EQ(decoder.deadline(), 170ms);
  decoder.feed("", 130ms);  // nothing read: the deadline stays
  EXPECT_EQ(decoder.deadline(), 170ms);
  // "A" completes the sequence and clears the deadline, although no key has been taken out yet:
  // queued keys don't count as pending.
  decoder.feed("A", 140ms);
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, Utf8ComesAsCodePage437) {
  // Unlike Esc, half a UTF-8 character has no time limit, since its first byte means nothing
  // alone. A character broken off is dropped without the byte that broke it: after "\xe2\x96", the
  // Esc still starts Alt+q. A zero byte gives no key.
  check({
      {"whole", one("\xc3\xa9\xc2\xbd\xe2\x96\x91"), {"\x82", "\xab", "\xb0"}},
      {"split, however long between", {{"\xc3", 0}, {"\xa9", 500}}, {"\x82"}},
      {"split after two of three", {{"\xe2\x96", 0}, {"\x91", 1}}, {"\xb0"}},
      {"the glyphs of control codes are no keys: not Ctrl+C, Enter, Esc, Del",
       one("\xe2\x99\xa5\xe2\x99\xaa\xe2\x86\x90\xe2\x8c\x82\xe2\x98\xba"
           "b"),
       {"b"}},
      {"not in code page 437", one("\xe2\x82\xac\xf0\x9f\x98\x80z"), {"z"}},
      {"not UTF-8",
       one("\xff\x80\xc0\x80"
           "a\xc3"
           "b\xe2\x96\x1b"
           "q"),
       {"a", "b", scan(16)}},
      {"overlong forms, a surrogate, past U+10FFFF",
       one("\xc1\x81\xe0\x80\xaf\xf0\x80\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80"
           "c"),
       {"c"}},
      {"ASCII and control keys",
       one("A \r\n\b\x7f\t\x03\x00x"s),
       {"A", " ", key::Enter, key::Enter, key::Backspace, key::Backspace, "\t", key::CtrlC, "x"}},
  });
}

// Bytes that come within the delay decode the same however the reads cut them, and whatever
// they are, what comes out is a keystroke: one character (never "\0"), or "\0" and a code.
TEST(KeyDecoder, HowTheReadsCutTheBytesChangesNothing) {
  // A fixed seed makes a failure repeatable with the same standard library. The cutting below
  // draws from this generator too, so changing it alters the bytes of later rounds.
  std::mt19937 random(1234);
  // Fragments of escape sequences and UTF-8 characters, so that random joins often form whole or
  // broken ones. Purely random bytes would seldom do so.
  const std::string pieces[] = {"\x1b", "[",    "O",  ";",    "1",    "5",    "~",
                                "A",    "P",    "a",  "\xc3", "\xa9", "\xe2", "\x96",
                                "\x91", "\x03", "\r", "\x7f", "$",    "^"};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // Each step adds a single byte, so this is also the size of the input, and it is never empty.
    const int length = std::uniform_int_distribution<>(1, 40)(random);
    for (int i = 0; i < length; ++i) {
      if (random() % 4 == 0)
        bytes += static_cast<char>(random() % 256);
      else
        bytes += pieces[random() % std::size(pieces)];
    }
    auto decode = [&](bool cut) {
      KeyDecoder decoder;
      std::size_t at = 0;
      while (at < bytes.size()) {
        // Cut reads are 1 to 4 bytes long. `n` may overshoot the end, where `substr` clamps it and
        // the loop then stops.
        const std::size_t n = cut ? 1 + random() % 4 : bytes.size();
        // The same time for every read, so no delay can run out between two pieces and only the
        // cuts differ.
        decoder.feed(std::string_view(bytes).substr(at, n), 7ms);
        at += n;
      }
      // Far past the delay, so that an Esc or unfinished sequence at the end is settled before the
      // keys are compared.
      decoder.expire(1000ms);
      std::vector<std::string> keys;
      while (auto k = decoder.next()) keys.push_back(*k);
      return keys;
    };
    const auto whole = decode(false);
    EXPECT_EQ(decode(true), whole) << ::testing::PrintToString(bytes);
    // Checking the uncut result is enough, as the cut one was just compared with it.
    for (const std::string& k : whole) {
      const bool character = k.size() == 1 && k[0] != '\0';
      const bool scanCode = k.size() == 2 && k[0] == '\0' && k[1] != '\0';
      EXPECT_TRUE(character || scanCode) << ::testing::PrintToString(bytes);
    }
  }
}

}  // namespace
}  // namespace vorlix

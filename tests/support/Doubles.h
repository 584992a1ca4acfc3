// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/Backends.h"
#include "console/DeviceFailure.h"
#include "console/ScreenModel.h"

namespace vorlix::test {

// Thrown when the program waits for a key and the script has none left: the run stops there.
struct KeysRanOut {};

// Keystrokes in the order the user types them. Ordinary keys arrive only when the program
// waits; keys given to typeAhead() are already waiting, so a flushKeys discards them.
class ScriptedKeyboard : public Keyboard {
 public:
  // Each character is one keystroke; "\0" plus a scan code is one key without a character.
  void type(std::string_view keys) { push(keys, false); }
  void typeAhead(std::string_view keys) { push(keys, true); }
  // Keys the user types next, before every key already scripted.
  void typeNext(std::string_view keys);
  std::string poll() override;
  std::string wait() override;
  std::size_t left() const { return keys_.size(); }

 private:
  struct Key {
    std::string key;
    bool ahead;
  };
  void push(std::string_view keys, bool ahead);
  std::deque<Key> keys_;
};

struct Tone {
  int frequency;
  int ticks;
  bool operator==(const Tone&) const = default;
};

class RecordingSpeaker : public Speaker {
 public:
  void tone(int frequency, int ticks) override { tones.push_back({frequency, ticks}); }
  std::vector<Tone> tones;
};

// Records every byte the printer takes, and each job as it ends. Can be made to fail sends
// (all of them, the next few, or one chosen send after it took part of its bytes) and the
// end of a job.
class RecordingPrinter : public Printer {
 public:
  void send(std::string_view bytes) override;
  void endJob() override;
  // Keeps the bytes taken; the open job is counted as abandoned, not ended.
  void abandonJob() noexcept override;

  std::string bytes;              // every byte taken, in order
  std::string job;                // the bytes of the job still open
  std::vector<std::string> jobs;  // the bytes of each ended job
  int sends = 0;                  // send attempts so far
  int jobsEnded = 0;
  int jobsAbandoned = 0;
  // Each send, and each job end, first keeps the program waiting for this many moments, as
  // a slow printer does (the end of a job as a print command that is finishing).
  int waitsPerSend = 0;
  int waitsPerJobEnd = 0;
  std::function<void()> onWait;  // called at each of those moments

  int failuresLeft = 0;  // the next this many sends fail, taking nothing
  bool offLine = false;  // every send fails, taking nothing
  // The send attempt numbered `failSend` (counting from 1) fails after taking `takeBefore`
  // of its bytes, or half of them with `takeHalf` (at most all but one).
  int failSend = 0;
  std::size_t takeBefore = 0;
  bool takeHalf = false;
  int endJobFailuresLeft = 0;       // the next this many job ends fail
  std::string detail;               // what a failure says in its detail
  std::function<void()> onFailure;  // called as a send or a job end fails

 private:
  void take(std::string_view data);
  void keepWaiting(int moments, PrinterWait what);
};

// Counts what was shown; with keepFrames, keeps a copy of every screen shown.
class CountingDisplay : public Display {
 public:
  void present(const ScreenModel& screen) override {
    ++presents;
    if (keepFrames) frames.push_back(screen);
  }
  int presents = 0;
  bool keepFrames = false;
  std::vector<ScreenModel> frames;
};

class NoSleepClock : public Clock {
 public:
  void sleepFor(std::chrono::milliseconds d) override { slept += d; }
  std::chrono::milliseconds now() override { return slept; }
  std::chrono::milliseconds slept{0};
};

}  // namespace vorlix::test

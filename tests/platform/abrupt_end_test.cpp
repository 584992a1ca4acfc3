// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGKILL reach the real program, or its terminal closes, while it saves a
// label over an old one and while it prints a card, at many moments: a stepped delay after the
// key that starts the work, and (for the signals) strace stopping it at chosen system calls.
// Whatever the moment, the label is the old file or the new one, byte for byte, no temporary
// file outlives the run (after SIGKILL, the next start removes it), a printer file has a
// beginning of the card and nothing twice, the virtual printer's PDF is whole or not there, and
// after SIGTERM or SIGHUP the terminal's line modes are as they were.
//
// VORLIX_SIGNAL_RUNS sets the stepped runs per signal (16 unless told): a longer soak.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/TerminalSession.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// Besides the signals: the terminal closes, as a window or a remote link does.
constexpr int TerminalGoes = 0;

const std::string Binary = VORLIX_BINARY;
const std::string Strace = VORLIX_STRACE;
constexpr const char* LabelName = "MIX.LBL";
constexpr const char* CardName = "card.prn";

int steppedRuns() {
  const char* runs = std::getenv("VORLIX_SIGNAL_RUNS");
  const int n = runs ? std::atoi(runs) : 0;
  return n > 0 ? n : 16;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

// The files of the directory other than the owner file, the label and the printer's output:
// whatever a run left behind.
std::string leftOver(const fs::path& dir) {
  std::string out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name == "vorlix.usr" || name == "MIX.LBL" || name == "card.prn" || name == "card.pdf")
      continue;
    out += (out.empty() ? "" : " ") + name;
  }
  return out;
}

// The label file's 38 lines, each ended by CR LF.
std::string labelBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// The label every run types, as the save must write it: sides of 16 lines and an empty
// 17th slot, blank lines kept as one space.
std::string newLabel() {
  std::vector<std::string> lines{"The Reds", "The Blues", "Morning", "Noon", "Evening"};
  lines.insert(lines.end(), 13, " ");
  lines.insert(lines.end(), {"", "North", " ", "South"});
  lines.insert(lines.end(), 13, " ");
  lines.insert(lines.end(), {"", "Summer Mix", " "});
  return labelBytes(lines);
}

// The label saved under the same name before.
std::string oldLabel() {
  std::vector<std::string> lines{"Old Artist", "Older Artist"};
  lines.insert(lines.end(), 34, "Old Song");
  lines.insert(lines.end(), {"Old Title", " "});
  return labelBytes(lines);
}

// What the program shows, for a failure message.
std::string shown(const TerminalSession& s) {
  return "--- screen ---\n" + s.screen() + "--------------";
}

// From the title screen to the save question, with the label above typed.
void typeLabel(TerminalSession& s) {
  const std::vector<std::string> side1{"Morning", "Noon", "Evening"};
  const std::vector<std::string> side2{"North", "", "South"};
  ASSERT_TRUE(s.waitForText("(press any key to continue)")) << shown(s);
  s.type(" ");
  ASSERT_TRUE(s.answer(23, 61, "1")) << shown(s);
  ASSERT_TRUE(s.answer(3, 37, "The Reds")) << shown(s);
  ASSERT_TRUE(s.answer(5, 37, "The Blues")) << shown(s);
  ASSERT_TRUE(s.answer(8, 57, "y")) << shown(s);
  for (int column : {9, 43}) {
    const auto& side = column == 9 ? side1 : side2;
    for (int line = 1; line <= 16; ++line) {
      const std::size_t i = static_cast<std::size_t>(line - 1);
      ASSERT_TRUE(s.answer(line + 2, column, i < side.size() ? side[i] : "")) << shown(s);
    }
  }
  ASSERT_TRUE(s.answer(23, 57, "y")) << shown(s);  // the entries are correct
  ASSERT_TRUE(s.answer(20, 13, "Summer Mix")) << shown(s);
  ASSERT_TRUE(s.answer(21, 13, "")) << shown(s);
}

// Up to the last key before the save: the name typed, Return not yet.
void toSave(TerminalSession& s) {
  ASSERT_NO_FATAL_FAILURE(typeLabel(s));
  ASSERT_TRUE(s.answer(23, 60, "y")) << shown(s);
  ASSERT_TRUE(s.waitForCursor(23, 58)) << shown(s);
  s.type("mix");
}

// Up to the paper key: not saved, printed with the titles centred.
void toPrint(TerminalSession& s) {
  ASSERT_NO_FATAL_FAILURE(typeLabel(s));
  ASSERT_TRUE(s.answer(23, 60, "n")) << shown(s);
  ASSERT_TRUE(s.answer(23, 55, "y")) << shown(s);
  ASSERT_TRUE(s.answer(23, 58, "y")) << shown(s);
  ASSERT_TRUE(s.waitForText("then press")) << shown(s);
}

// From the question after the card to the end of the run.
void finish(TerminalSession& s) {
  ASSERT_TRUE(s.answer(23, 55, "n")) << shown(s);  // not printed again
  ASSERT_TRUE(s.answer(23, 49, "n")) << shown(s);  // nothing more to do
  ASSERT_TRUE(s.waitForText("Label Cutting Template")) << shown(s);
  s.type(" ");
}

// A fresh directory with the owner file, the old label, and the printer setting.
struct Place {
  TempDir dir;
  Place() {
    writeFile(dir.path() / "vorlix.usr", "\"Tape Club\"\r\n");
    writeFile(dir.path() / LabelName, oldLabel());
  }
  fs::path operator/(const char* name) const { return dir.path() / name; }
  std::vector<std::string> printer() const {
    return {"VORLIX_PRINTER=file:" + (dir.path() / CardName).string()};
  }
};

// Where a signal comes: `delay` after the key, sent by the test, or, for strace, at the
// `count`th call of `call` (only those on `path`, when given), delivered by strace itself.
struct Moment {
  microseconds delay{0};
  std::string call;
  int count = 0;
  std::string path;

  bool held() const { return !call.empty(); }
  std::string describe() const {
    if (!held()) return std::to_string(delay.count()) + " us after the key";
    return "at " + call + " #" + std::to_string(count);
  }
};

std::vector<std::string> commandFor(const Moment& at, int signal) {
  if (!at.held()) return {Binary};
  std::vector<std::string> command{Strace, "-D", "-qq", "-o", "/dev/null"};
  if (!at.path.empty()) command.insert(command.end(), {"-P", at.path});
  command.insert(command.end(), {"-e", "trace=" + at.call, "-e",
                                 "inject=" + at.call + ":signal=" + std::to_string(signal) +
                                     ":when=" + std::to_string(at.count),
                                 "--", Binary});
  return command;
}

// Delays from none to a little past `span`, the time from the key to the next prompt: half of
// them evenly spread, half crowded into its first quarter (a card is printed in a fraction of
// it, the tones after the card take the rest).
std::vector<microseconds> steppedDelays(microseconds span, int runs) {
  std::vector<microseconds> delays;
  const double whole = 1.2 * static_cast<double>(span.count());
  const double quarter = std::max(static_cast<double>(span.count()) / 4, 20.0);
  const int even = (runs + 1) / 2;
  for (int i = 0; i < even; ++i)
    delays.emplace_back(static_cast<long>(whole * i / std::max(even - 1, 1)));
  for (int i = 1; i <= runs - even; ++i)
    delays.emplace_back(static_cast<long>(std::pow(quarter, double(i) / (runs - even))));
  return delays;
}

// Presses the key that starts the work and, unless strace delivers it, sends the signal or
// closes the terminal.
void pressAndSignal(TerminalSession& s, const Moment& at, int signal) {
  s.type("\r");
  if (at.held()) return;
  const auto when = Clock::now() + at.delay;
  while (Clock::now() < when) {
  }
  if (signal == TerminalGoes)
    s.hangUp();
  else
    ::kill(s.pid(), signal);
}

// The run ended by the signal (SIGHUP when the terminal went), and after SIGTERM or SIGHUP gave
// the terminal back.
void expectEndedBy(TerminalSession& s, int signal, const std::string& context) {
  const int status = s.waitForExit();
  ASSERT_NE(status, -1) << context << ": the program did not end\n" << shown(s);
  ASSERT_TRUE(WIFSIGNALED(status)) << context << ": exit status " << WEXITSTATUS(status) << "\n"
                                   << shown(s);
  EXPECT_EQ(WTERMSIG(status), signal == TerminalGoes ? SIGHUP : signal) << context;
  if (signal == SIGTERM || signal == SIGHUP) {
    EXPECT_TRUE(sameModes(s.modesBefore(), s.modesNow())) << context << ": terminal modes";
  }
}

// After SIGKILL: the next start removes what the killed run left, and is ended itself.
void expectNothingLeftAfterRestart(const Place& place, const std::string& context) {
  TerminalSession again(place.dir.path(), {Binary});
  ASSERT_TRUE(again.waitForText("(press any key to continue)")) << context << "\n" << shown(again);
  EXPECT_EQ(leftOver(place.dir.path()), "") << context << ": after the next start";
  ::kill(again.pid(), SIGTERM);
  again.waitForExit();
}

std::string signalName(int signal) {
  if (signal == TerminalGoes) return "the terminal going";
  return signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGKILL";
}

// Runs `run` for each of `count` moments, a few at a time: a run spends most of its time in
// the program's pause at start-up.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& run) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < count;) {
        try {
          run(i);
        } catch (const std::exception& failure) {
          ADD_FAILURE() << "run " << i << ": " << failure.what();
        }
      }
    });
  }
  for (auto& worker : workers) worker.join();
}

// How the runs came out, for the test's output.
class Tally {
 public:
  void add(const std::string& outcome) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[outcome];
    ++runs_;
  }
  void show(const std::string& what) const {
    std::cout << what << ", " << runs_ << " runs:";
    for (const auto& [outcome, count] : counts_) std::cout << " " << outcome << " " << count;
    std::cout << "\n";
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> counts_;
  int runs_ = 0;
};

class SignalDuring : public ::testing::TestWithParam<int> {};

// ---- Saving over an old label ----

TEST_P(SignalDuring, SavingOverAnOldLabel) {
  const int signal = GetParam();
  // A whole save first: the new file as expected, and how long a save takes.
  microseconds span{};
  {
    Place place;
    TerminalSession s(place.dir.path(), {Binary});
    ASSERT_NO_FATAL_FAILURE(toSave(s));
    const auto start = Clock::now();
    s.type("\r");
    ASSERT_TRUE(s.waitForCursor(23, 55)) << shown(s);  // "Print this label now?"
    span = std::chrono::duration_cast<microseconds>(Clock::now() - start);
    ASSERT_EQ(readFile(place / LabelName), newLabel());
  }

  // The temporary file synced, before the rename; the rename; the directory synced after it.
  struct Held {
    Moment at;
    bool renamed;
    bool leavesTemporary;  // after SIGKILL only
  };
  const std::vector<Held> held{{{{}, "fsync", 1, ""}, false, true},
                               {{{}, "rename", 1, ""}, signal != SIGKILL, true},
                               {{{}, "fsync", 2, ""}, true, false}};
  // strace brings signals only.
  const std::size_t heldRuns = signal == TerminalGoes ? 0 : held.size();
  std::vector<Moment> moments;
  for (std::size_t i = 0; i < heldRuns; ++i) moments.push_back(held[i].at);
  for (const auto delay : steppedDelays(span, steppedRuns())) moments.push_back({delay, "", 0, ""});

  Tally seen;
  inParallel(moments.size(), [&](std::size_t i) {
    const Moment& at = moments[i];
    const std::string context = signalName(signal) + " " + at.describe();
    Place place;
    TerminalSession s(place.dir.path(), commandFor(at, signal));
    ASSERT_NO_FATAL_FAILURE(toSave(s)) << context;
    pressAndSignal(s, at, signal);
    ASSERT_NO_FATAL_FAILURE(expectEndedBy(s, signal, context));

    const std::string label = readFile(place / LabelName);
    const bool renamed = label == newLabel();
    EXPECT_TRUE(renamed || label == oldLabel()) << context << ": the label is neither file";
    const std::string left = leftOver(place.dir.path());
    if (signal == SIGKILL) {
      ASSERT_NO_FATAL_FAILURE(expectNothingLeftAfterRestart(place, context));
    } else {
      EXPECT_EQ(left, "") << context;
    }
    EXPECT_EQ(namesIn(place.dir.path()), "MIX.LBL vorlix.usr") << context;
    if (i < heldRuns) {
      EXPECT_EQ(renamed, held[i].renamed) << context;
      if (signal == SIGKILL) {
        EXPECT_EQ(!left.empty(), held[i].leavesTemporary) << context;
      }
    }
    seen.add(std::string(renamed ? "new" : "old") + (left.empty() ? "" : "+temporary"));
  });
  seen.show(signalName(signal) + " while saving");
}

// ---- Printing a card ----

// The leak check of a sanitizer build cannot run under a tracer: it is left out of a traced
// run that ends by itself.
std::vector<std::string> withoutLeakCheck(std::vector<std::string> environment) {
  const char* options = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") +
                        ":detect_leaks=0");
  return environment;
}

// The lengths of the writes strace saw, from lines such as `write(4, "..."..., 12) = 12`.
std::vector<std::size_t> writeLengths(const fs::path& log) {
  std::vector<std::size_t> lengths;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.rfind("= ");
    if (line.rfind("write(", 0) == 0 && equals != std::string::npos)
      lengths.push_back(std::stoul(line.substr(equals + 2)));
  }
  return lengths;
}

TEST_P(SignalDuring, PrintingACard) {
  const int signal = GetParam();
  // A whole run first, its printer writes traced: what the printer gets from beginning to end.
  std::string whole;
  std::vector<std::size_t> writes;
  microseconds span{};
  {
    Place place;
    const fs::path log = place / "writes.log";
    TerminalSession s(place.dir.path(),
                      {Strace, "-D", "-qq", "-o", log.string(), "-P", (place / CardName).string(),
                       "-e", "trace=write", "--", Binary},
                      withoutLeakCheck(place.printer()));
    ASSERT_NO_FATAL_FAILURE(toPrint(s));
    const auto start = Clock::now();
    s.type("\r");
    ASSERT_TRUE(s.waitForCursor(23, 55)) << shown(s);  // "Print THIS label again?"
    span = std::chrono::duration_cast<microseconds>(Clock::now() - start);
    ASSERT_NO_FATAL_FAILURE(finish(s));
    const int status = s.waitForExit();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown(s);
    whole = readFile(place / CardName);
    writes = writeLengths(log);
  }
  ASSERT_GT(writes.size(), 2u);
  std::size_t traced = 0;
  for (auto n : writes) traced += n;
  ASSERT_EQ(traced, whole.size()) << "the trace missed printer writes";
  const std::size_t cardLength = whole.size() - writes.back();

  // The first write, one in the middle and the last (the reset at the end of the run, which
  // is never reached: the card's last line is the one before).
  std::vector<Moment> moments;
  const std::vector<int> counts{1, static_cast<int>(writes.size() / 2),
                                static_cast<int>(writes.size()) - 1};
  const std::size_t heldRuns = signal == TerminalGoes ? 0 : counts.size();
  for (std::size_t i = 0; i < heldRuns; ++i) moments.push_back({{}, "write", counts[i], ""});
  for (const auto delay : steppedDelays(span, steppedRuns())) moments.push_back({delay, "", 0, ""});

  Tally seen;
  inParallel(moments.size(), [&](std::size_t i) {
    Moment at = moments[i];
    const std::string context = signalName(signal) + " " + at.describe();
    Place place;
    if (at.held()) at.path = (place / CardName).string();
    TerminalSession s(place.dir.path(), commandFor(at, signal), place.printer());
    ASSERT_NO_FATAL_FAILURE(toPrint(s)) << context;
    pressAndSignal(s, at, signal);
    ASSERT_NO_FATAL_FAILURE(expectEndedBy(s, signal, context));

    const std::string printed = readFile(place / CardName);
    EXPECT_EQ(printed, whole.substr(0, printed.size()))
        << context << ": not the beginning of the card";
    if (i < heldRuns) {
      // SIGKILL ends the program before the write it stops at; another signal just after.
      std::size_t expected = 0;
      const int done = counts[i] - (signal == SIGKILL ? 1 : 0);
      for (int w = 0; w < done; ++w) expected += writes[static_cast<std::size_t>(w)];
      EXPECT_EQ(printed.size(), expected) << context;
    }
    if (signal == SIGKILL) {
      ASSERT_NO_FATAL_FAILURE(expectNothingLeftAfterRestart(place, context));
    }
    EXPECT_EQ(leftOver(place.dir.path()), "") << context;
    EXPECT_EQ(readFile(place / LabelName), oldLabel()) << context;
    seen.add(printed.empty() ? "nothing" : printed.size() < cardLength ? "part" : "card");
  });
  seen.show(signalName(signal) + " while printing");
}

// ---- Printing to the virtual printer ----

// Whether the bytes are a whole PDF, from its header to its end-of-file marker.
bool wholePdf(const std::string& bytes) {
  return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF", bytes.size() - 8) != std::string::npos;
}

TEST_P(SignalDuring, PrintingToTheVirtualPrinter) {
  const int signal = GetParam();
  const auto pdfPrinter = [](const Place& place) {
    return std::vector<std::string>{"VORLIX_PRINTER=pdf:" + (place / "card.pdf").string()};
  };
  // A whole card first: how long it takes, and the PDF it leaves.
  microseconds span{};
  {
    Place place;
    TerminalSession s(place.dir.path(), {Binary}, pdfPrinter(place));
    ASSERT_NO_FATAL_FAILURE(toPrint(s));
    const auto start = Clock::now();
    s.type("\r");
    ASSERT_TRUE(s.waitForCursor(23, 55)) << shown(s);  // "Print THIS label again?"
    span = std::chrono::duration_cast<microseconds>(Clock::now() - start);
    ASSERT_TRUE(wholePdf(readFile(place / "card.pdf")));
  }

  // The PDF's temporary file synced, before the rename; the rename.
  struct Held {
    Moment at;
    bool placed;
  };
  const std::vector<Held> held{{{{}, "fsync", 1, ""}, false},
                               {{{}, "rename", 1, ""}, signal != SIGKILL}};
  const std::size_t heldRuns = signal == TerminalGoes ? 0 : held.size();
  std::vector<Moment> moments;
  for (std::size_t i = 0; i < heldRuns; ++i) moments.push_back(held[i].at);
  for (const auto delay : steppedDelays(span, steppedRuns())) moments.push_back({delay, "", 0, ""});

  Tally seen;
  inParallel(moments.size(), [&](std::size_t i) {
    const Moment& at = moments[i];
    const std::string context = signalName(signal) + " " + at.describe();
    Place place;
    TerminalSession s(place.dir.path(), commandFor(at, signal), pdfPrinter(place));
    ASSERT_NO_FATAL_FAILURE(toPrint(s)) << context;
    pressAndSignal(s, at, signal);
    ASSERT_NO_FATAL_FAILURE(expectEndedBy(s, signal, context));

    const bool placed = fs::exists(place / "card.pdf");
    if (placed) {
      EXPECT_TRUE(wholePdf(readFile(place / "card.pdf"))) << context << ": half a PDF";
    }
    const std::string left = leftOver(place.dir.path());
    if (signal == SIGKILL) {
      ASSERT_NO_FATAL_FAILURE(expectNothingLeftAfterRestart(place, context));
    }
    EXPECT_EQ(leftOver(place.dir.path()), "") << context;
    if (i < heldRuns) {
      EXPECT_EQ(placed, held[i].placed) << context;
    }
    seen.add(std::string(placed ? "pdf" : "none") + (left.empty() ? "" : "+temporary"));
  });
  seen.show(signalName(signal) + " while printing to the virtual printer");
}

// ---- The command line ----

// A command that writes a file (a card's PDF, an imported label) ended by SIGTERM or SIGHUP as
// it flushes the new file, before the rename: the temporary file goes with it and the old
// label stays. strace sends the signal at the first flush.
class SignalDuringCommandLine : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringCommandLine, TakesTheTemporaryFileWithIt) {
  const int signal = GetParam();
  TempDir elsewhere;
  const std::string playlist = (elsewhere.path() / "mix.txt").string();
  writeFile(playlist, "New Song\n");
  const std::vector<std::vector<std::string>> commands = {
      {"print", "mix", "--to", "pdf:card.pdf"},
      {"import", playlist, "--name", "mix", "--force"},
  };
  for (const auto& args : commands) {
    Place place;
    const std::string context = signalName(signal) + " during vorlix " + args[0];
    std::vector<std::string> command{
        Strace,        "-f",        "-qq",
        "-o",          "/dev/null", "-e",
        "trace=fsync", "-e",        "inject=fsync:signal=" + std::to_string(signal) + ":when=1",
        "--",          Binary};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::vector<char*> argv;
      for (auto& a : command) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (::chdir(place.dir.path().c_str()) != 0) ::_exit(101);
      ::execv(argv[0], argv.data());
      ::_exit(102);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << context << ": " << status;
    EXPECT_EQ(leftOver(place.dir.path()), "") << context;
    EXPECT_FALSE(fs::exists(place / "card.pdf")) << context;
    EXPECT_EQ(readFile(place / LabelName), oldLabel()) << context;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringCommandLine, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return signalName(param.param).substr(3);
                         });

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuring,
                         ::testing::Values(SIGTERM, SIGHUP, SIGKILL, TerminalGoes),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == TerminalGoes ? std::string("TerminalGoes")
                                                              : signalName(param.param).substr(3);
                         });

}  // namespace
}  // namespace vorlix::test

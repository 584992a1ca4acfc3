// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "console/DeviceFailure.h"
#include "platform/CommandPrinter.h"
#include "platform/DescriptorPrinter.h"
#include "platform/PdfReading.h"
#include "platform/PrinterSettings.h"
#include "platform/Processes.h"
#include "platform/VirtualPrinter.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A clock that moves on by `step` each time it is read, so a printer's time limit passes after
// a few reads instead of after real seconds.
class JumpingClock : public Clock {
 public:
  explicit JumpingClock(milliseconds jump = milliseconds(100)) : step(jump) {}
  void sleepFor(milliseconds d) override { now_ += d; }
  milliseconds now() override {
    return now_ += (!holdUntil || holdUntil()) ? step : milliseconds(0);
  }
  milliseconds step;
  // Time stands still until this holds (a command has got as far as the test needs).
  std::function<bool()> holdUntil;

 private:
  milliseconds now_{0};
};

std::optional<PrinterFailure> sendFailure(Printer& printer, std::string_view bytes) {
  try {
    printer.send(bytes);
  } catch (const PrinterFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

std::optional<PrinterFailure> endFailure(Printer& printer) {
  try {
    printer.endJob();
  } catch (const PrinterFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// Prints one job the way the console does: a step that fails is sent again from the first byte
// the printer did not take, an ending that fails is tried again. Returns how many failures it
// met (giving up after a few).
int printJob(Printer& printer, const std::vector<std::string>& steps) {
  int failures = 0;
  for (const std::string& step : steps) {
    std::string_view rest = step;
    while (const auto failure = sendFailure(printer, rest)) {
      if (++failures > 4) return failures;
      EXPECT_LE(failure->accepted(), rest.size());
      rest.remove_prefix(failure->accepted());
    }
  }
  while (endFailure(printer)) {
    if (++failures > 4) return failures;
  }
  return failures;
}

std::string quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

int lineCount(const std::filesystem::path& path) {
  const std::string text = slurp(path);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// ---- Files ----

TEST(FilePrinter, AJobAppendsToTheFileItOpenedFirst) {
  TempDir dir;
  JumpingClock clock;
  const auto path = dir.path() / "card.prn";
  std::ofstream(path, std::ios::binary) << "old";
  FilePrinter printer(path.string(), clock);
  printer.send("\x1b@\r\n");
  // Replaced in the middle of the job: the job still goes whole to the file it began in.
  std::filesystem::rename(path, dir.path() / "first.prn");
  std::ofstream(path, std::ios::binary) << "";
  printer.send(std::string("a\0b", 3));
  printer.endJob();
  EXPECT_EQ(slurp(dir.path() / "first.prn"), std::string("old\x1b@\r\na\0b", 10));
  EXPECT_EQ(slurp(path), "");
  // The next job opens the file again.
  printer.send("next");
  printer.endJob();
  EXPECT_EQ(slurp(path), "next");
}

TEST(FilePrinter, MissingDirectoryIsNotReadyUntilItIsMade) {
  TempDir dir;
  JumpingClock clock;
  const auto path = dir.path() / "spool" / "card.prn";
  FilePrinter printer(path.string(), clock);
  const auto failure = sendFailure(printer, "card");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::PrinterNotReady);
  EXPECT_EQ(failure->accepted(), 0u);
  EXPECT_NE(std::string(failure->what()).find("No such file"), std::string::npos);
  std::filesystem::create_directory(dir.path() / "spool");
  EXPECT_EQ(printJob(printer, {"card"}), 0);
  EXPECT_EQ(slurp(path), "card");
}

// ---- Devices ----

TEST(DevicePrinter, PlacesThatTakeNoBytesAreNotReadyInPlainWords) {
  TempDir dir;
  JumpingClock clock;
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {"/dev/vorlix-no-such-printer", "no printer there"},
      {(dir.path() / "lp9").string(), "no printer there"},
      {"/dev/full", "out of paper"},
  };
  for (const Case& c : cases) {
    DevicePrinter printer(c.path, clock);
    const auto failure = sendFailure(printer, "x");
    ASSERT_TRUE(failure) << c.path;
    EXPECT_EQ(failure->accepted(), 0u) << c.path;
    EXPECT_NE(std::string(failure->what()).find(c.reason), std::string::npos) << failure->what();
  }
  // A device is never made where there is none.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "lp9"));
  DevicePrinter sink("/dev/null", clock);
  EXPECT_EQ(printJob(sink, {"x", "y"}), 0);
}

// What is not a character device is never written as a printer: a typo of /dev/sda for
// /dev/usb/lp0 would put the card over a disk's first sector.
TEST(DevicePrinter, WhatIsNotACharacterDeviceIsRefusedBeforeTheFirstByte) {
  TempDir dir;
  JumpingClock clock;
  const auto file = dir.path() / "lp0";
  std::ofstream(file, std::ios::binary) << "precious";
  const auto pipe = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::filesystem::create_directory(dir.path() / "usb");
  struct Case {
    std::filesystem::path path;
    const char* said;
  } cases[] = {
      {file, "a file, not a printer"},
      {pipe, "a pipe, not a printer"},
      {dir.path() / "usb", "a directory, not a printer"},
  };
  for (const Case& c : cases) {
    DevicePrinter printer(c.path.string(), clock);
    const auto failure = sendFailure(printer, "\x1b@card");
    ASSERT_TRUE(failure) << c.path;
    EXPECT_EQ(failure->accepted(), 0u);
    EXPECT_TRUE(std::string(failure->what()).starts_with(c.path.string() + ": " + c.said))
        << failure->what();
  }
  EXPECT_EQ(slurp(file), "precious");
  char got[16];
  EXPECT_LE(::read(reader, got, sizeof got), 0) << "the pipe was written";
  ::close(reader);
}

// A disk: a loop device over a file of the test's own, so a fault would harm nothing else.
TEST(DevicePrinter, ADiskIsRefusedAndKeepsItsFirstSector) {
  TempDir dir;
  const auto backing = dir.path() / "disk.img";
  const std::string sector(4096, 's');
  std::ofstream(backing, std::ios::binary) << sector;
  const std::string attach = "losetup --find --show " + quoted(backing) + " 2>&1";
  FILE* out = ::popen(attach.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, out) != nullptr;
  const int status = ::pclose(out);
  std::string device = got ? line : "";
  if (!device.empty() && device.back() == '\n') device.pop_back();
  if (status != 0 || !device.starts_with("/dev/"))
    GTEST_SKIP() << "no loop device can be made here (losetup: " << device
                 << "); a block device needs root and the loop driver";
  JumpingClock clock;
  {
    DevicePrinter printer(device, clock);
    const auto failure = sendFailure(printer, "\x1b@\r\n +-card-+\r\n");
    ::system(("losetup -d " + device).c_str());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->accepted(), 0u);
    EXPECT_NE(std::string(failure->what()).find("a disk (block device), not a printer"),
              std::string::npos)
        << failure->what();
  }
  EXPECT_EQ(slurp(backing), sector);
}

// A pipe given as the file of file:PATH: the printer as a program at the other end sees it.
class Fifo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
  void TearDown() override {
    if (reader >= 0) ::close(reader);
  }
  void openReader() {
    reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
  }
  // Everything waiting in the pipe.
  std::string drain() const {
    std::string got;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(reader, chunk, sizeof chunk)) > 0) got.append(chunk, n);
    return got;
  }
  TempDir dir;
  std::filesystem::path path = dir.path() / "lp";
  int reader = -1;
  JumpingClock clock{seconds(5)};
};

TEST_F(Fifo, StalledPipeIsNotReadyAfterTheLimitWithTheBytesItTookCounted) {
  FilePrinter printer(path.string(), clock);
  // No one at the other end.
  const auto alone = sendFailure(printer, "x");
  ASSERT_TRUE(alone);
  EXPECT_EQ(std::string(alone->what()), path.string() + ": a pipe that nothing is reading");
  // Someone there who never reads: the pipe fills and the printer stalls.
  openReader();
  const std::string card(1 << 20, 'c');
  const auto failure = sendFailure(printer, card);
  ASSERT_TRUE(failure);
  EXPECT_NE(std::string(failure->what()).find("takes no bytes"), std::string::npos);
  const std::string took = drain();
  EXPECT_GT(took.size(), 0u);
  EXPECT_EQ(failure->accepted(), took.size());
  EXPECT_NE(std::string(failure->what()).find(std::to_string(took.size()) + " bytes of this job"),
            std::string::npos)
      << failure->what();
  // The retry reopens the pipe and sends only the rest, to a reader that keeps up.
  clock.step = milliseconds(1);
  const auto rest = std::string_view(card).substr(failure->accepted());
  std::thread reading([&] {
    std::string more;
    while (more.size() < rest.size()) {
      pollfd wait{reader, POLLIN, 0};
      ::poll(&wait, 1, -1);
      more += drain();
    }
    EXPECT_EQ(more, rest);
  });
  EXPECT_FALSE(sendFailure(printer, rest));
  reading.join();
  EXPECT_FALSE(endFailure(printer));
}

// A pipe that is nearly full takes a write of up to 4 KB whole or not at all: the card goes in
// pieces small enough for the room there is, and waits only when there is none.
TEST_F(Fifo, ANearlyFullPipeIsGivenWhatFitsInIt) {
  openReader();
  const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::fcntl(writer, F_SETPIPE_SZ, 4096), 4096);
  const std::string before(3000, 'b');
  ASSERT_EQ(::write(writer, before.data(), before.size()), 3000);
  FilePrinter printer(path.string(), clock);
  std::string card;
  for (int i = 0; card.size() < 1341; ++i) card += static_cast<char>('a' + i % 26);
  card.resize(1341);
  const auto failure = sendFailure(printer, card);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->accepted(), 4096u - 3000u);
  // A reader taking a little at a time: the rest goes as room appears.
  std::string got;
  std::thread reading([&] {
    while (got.size() < before.size() + card.size()) {
      pollfd wait{reader, POLLIN, 0};
      ::poll(&wait, 1, 1000);
      char some[100];
      const ssize_t n = ::read(reader, some, sizeof some);
      if (n > 0) got.append(some, static_cast<std::size_t>(n));
    }
  });
  clock.step = milliseconds(1);
  EXPECT_FALSE(sendFailure(printer, std::string_view(card).substr(failure->accepted())));
  reading.join();
  ::close(writer);
  EXPECT_EQ(got, before + card);
}

TEST_F(Fifo, PipeWhoseReaderGoesMidJobIsNotReady) {
  FilePrinter printer(path.string(), clock);
  openReader();
  EXPECT_FALSE(sendFailure(printer, "first step"));
  ::close(reader);
  reader = -1;
  // The reader is gone: a write raises SIGPIPE, which must not end the program.
  const auto failure = sendFailure(printer, "second step");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->accepted(), 0u);
  EXPECT_NE(std::string(failure->what()).find("Broken pipe"), std::string::npos) << failure->what();
  EXPECT_NE(std::string(failure->what()).find("(10 bytes of this job were written)"),
            std::string::npos)
      << failure->what();
}

TEST(DevicePrinter, PortStatusTellsPaperOutAndOffLine) {
  struct Case {
    int status;
    Problem problem;
  } cases[] = {
      {LP_PERRORP | LP_PSELECD, std::nullopt},
      {LP_PERRORP | LP_PSELECD | LP_PBUSY | LP_PACK, std::nullopt},
      {LP_PSELECD | LP_POUTPA, "printer out of paper"},
      {LP_POUTPA, "printer out of paper"},
      {0, "printer off line"},
      {LP_PSELECD, "printer in error"},
  };
  for (const Case& c : cases) EXPECT_EQ(portStatusProblem(c.status), c.problem) << c.status;
}

// ---- Commands ----

class CommandJob : public ::testing::Test {
 protected:
  // The command, counting its runs and appending what it reads to `out`.
  std::string counted(const std::string& command) const {
    return "echo run >> " + quoted(runs) + "; " + command;
  }
  TempDir dir;
  std::filesystem::path out = dir.path() / "out";
  std::filesystem::path runs = dir.path() / "runs";
  std::filesystem::path marker = dir.path() / "marker";
  JumpingClock clock;
  std::error_code ec;
};

TEST_F(CommandJob, OneRunPerJobGetsEveryStepOfIt) {
  CommandPrinter printer(counted("cat >> " + quoted(out)), clock);
  EXPECT_EQ(printJob(printer, {"\x1b@", "line\r\n", std::string(100000, 'x'), "end"}), 0);
  EXPECT_EQ(lineCount(runs), 1);
  EXPECT_EQ(slurp(out), "\x1b@line\r\n" + std::string(100000, 'x') + "end");
  EXPECT_EQ(printJob(printer, {"second job"}), 0);
  EXPECT_EQ(lineCount(runs), 2);
  EXPECT_EQ(slurp(out), "\x1b@line\r\n" + std::string(100000, 'x') + "endsecond job");
  // No job open: nothing runs.
  printer.endJob();
  EXPECT_EQ(lineCount(runs), 2);
}

TEST_F(CommandJob, FailingCommandIsNotReady) {
  CommandPrinter printer("false", clock);
  std::optional<PrinterFailure> failure = sendFailure(printer, "x");
  if (!failure) failure = endFailure(printer);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->accepted(), 0u);
  EXPECT_NE(std::string(failure->what()).find("exit status 1"), std::string::npos)
      << failure->what();
}

// A spooler that fails once, however it fails, printed nothing: the retry gives a fresh run the
// whole job, and what comes out is exactly one clean job.
TEST_F(CommandJob, CommandThatFailsOnceThenWorksPrintsTheJobExactlyOnce) {
  const std::string works = "cat >> " + quoted(out);
  const std::string firstTime =
      "if [ -e " + quoted(marker) + " ]; then " + works + "; else touch " + quoted(marker) + "; ";
  // A job the pipe holds whole, and one it does not.
  const std::vector<std::string> jobs[] = {{"\x1b@", "card\r\n", "end"},
                                           {"\x1b@", std::string(200000, 'a'), "\r\n", "end"}};
  for (const auto& job : jobs) {
    std::string clean;
    for (const std::string& step : job) clean += step;
    for (const char* failing :
         {"exit 1", "cat >/dev/null; exit 1",  // fails before or after reading
          "exit 0",                            // ends without reading
          "head -c 5 >/dev/null"}) {           // stops reading part way
      SCOPED_TRACE(std::string(failing) + ", a job of " + std::to_string(clean.size()));
      std::filesystem::remove(marker);
      std::filesystem::remove(out);
      std::filesystem::remove(runs);
      CommandPrinter printer(counted(firstTime + failing + "; fi"), clock);
      EXPECT_EQ(printJob(printer, job), 1);
      EXPECT_EQ(lineCount(runs), 2);
      EXPECT_TRUE(slurp(out) == clean) << slurp(out).size() << " bytes";
    }
  }
}

TEST_F(CommandJob, FailureCarriesTheCommandsLastErrorLine) {
  struct Case {
    std::string command;
    std::string detail;
  } cases[] = {
      // Talks a lot while the job goes in: it must not stall on its full error pipe.
      {"head -c 300000 /dev/zero | tr '\\0' x >&2; echo >&2; echo 'lp: queue gone' >&2; "
       "echo >&2; cat >/dev/null; exit 2",
       "lp: queue gone"},
      {"cat >/dev/null; printf 'first\\n  no newline  ' >&2; exit 1", "no newline"},
      {"vorlix-no-such-command", "vorlix-no-such-command: not found"},
  };
  for (const Case& c : cases) {
    CommandPrinter printer(c.command, clock);
    std::optional<PrinterFailure> failure = sendFailure(printer, std::string(300000, 'p'));
    if (!failure) failure = endFailure(printer);
    ASSERT_TRUE(failure) << c.command;
    EXPECT_NE(failure->detail().find(c.detail), std::string::npos)
        << c.command << " gave \"" << failure->detail() << "\"";
    EXPECT_LE(failure->detail().size(), 240u);
  }
}

// The limits are on progress: a command is never killed while it reads, however slowly, nor
// once it has the whole job, however long it then takes to end; the job is printed once.
TEST_F(CommandJob, SlowCommandsThatMakeProgressAreWaitedFor) {
  const auto pids = dir.path() / "pids";
  std::string job;
  for (int i = 0; job.size() < 3000; ++i) job += "line " + std::to_string(i) + "\r\n";
  struct Case {
    std::string what;
    std::string command;
    std::function<bool()> timePasses;  // time moves on by 10 s at each read that says so
  };
  std::uintmax_t lastSize = 0;
  int reads = 0;
  const Case cases[] = {
      {"reads 100 bytes at a time",
       "while [ \"$(head -c 100 | tee -a " + quoted(out) + " | wc -c)\" -gt 0 ]; do :; done",
       [&] {
         // Ten seconds at each piece it takes: minutes in all, never 30 s without a byte.
         const auto size = std::filesystem::file_size(out, ec);
         const bool grew = !ec && size > lastSize;
         if (grew) lastSize = size;
         return grew;
       }},
      {"takes the job, then needs minutes to end",
       "cat >> " + quoted(out) + "; sleep 600 & echo $! > " + quoted(pids) + "; while [ ! -e " +
           quoted(marker) + " ]; do sleep 0.01; done",
       [&] {
         if (++reads == 12) std::ofstream(marker) << "";
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : {out, runs, marker, pids}) std::filesystem::remove(name);
    lastSize = 0;
    reads = 0;
    clock.step = seconds(10);
    clock.holdUntil = c.timePasses;
    CommandPrinter printer(counted(c.command), clock);
    std::vector<PrinterWait> waits;
    printer.watchWaits([&](PrinterWait what) { waits.push_back(what); });
    EXPECT_EQ(printJob(printer, {job}), 0);
    EXPECT_EQ(lineCount(runs), 1);
    EXPECT_EQ(slurp(out), job);
    if (std::filesystem::exists(pids)) {
      // Said to be finishing while it had the whole job; what it left behind ended with it.
      EXPECT_NE(std::find(waits.begin(), waits.end(), PrinterWait::Finishing), waits.end());
      EXPECT_TRUE(processEnds(pids));
    }
  }
}

// Ctrl+C while the program waits on a command: the watcher ends the wait at once, and the
// job is abandoned: the command is not run again, and its group ends within a moment.
TEST_F(CommandJob, AWaitEndedByTheWatcherAbandonsTheJob) {
  struct Interrupted {};
  const auto pids = dir.path() / "pids";
  struct Case {
    std::string what;
    std::string command;
    std::size_t bytes;  // more than a pipe holds: the send itself waits
  } cases[] = {
      {"while sending", "sleep 600 & echo $! > " + quoted(pids) + "; wait", 200000},
      {"while it ends", "cat > /dev/null; sleep 600 & echo $! > " + quoted(pids) + "; wait", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(runs);
    std::filesystem::remove(pids);
    clock.step = milliseconds(100);
    clock.holdUntil = [&] { return std::filesystem::file_size(pids, ec) > 0; };
    CommandPrinter printer(counted(c.command), clock);
    printer.watchWaits([&](PrinterWait) {
      if (std::filesystem::file_size(pids, ec) > 0) throw Interrupted{};
    });
    EXPECT_THROW(
        {
          printer.send(std::string(c.bytes, 'x'));
          printer.endJob();
        },
        Interrupted);
    clock.holdUntil = nullptr;
    clock.step = seconds(1);
    printer.abandonJob();
    EXPECT_TRUE(processEnds(pids));
    printer.abandonJob();
    EXPECT_FALSE(endFailure(printer));
    EXPECT_EQ(lineCount(runs), 1);
  }
}

// Ctrl+C at NOT READY: the job that failed is given up, never handed to a new run on the way
// out, for raw bytes and for the virtual printer's PDF alike.
TEST_F(CommandJob, AFailedJobIsNotSentAgainWhenAbandoned) {
  for (bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "pdf|" : "|");
    std::filesystem::remove(runs);
    auto command = std::make_unique<CommandPrinter>(counted("cat > /dev/null; exit 1"), clock);
    std::unique_ptr<Printer> printer =
        pdf ? VirtualPrinter::throughCommand(std::move(command), {.paper = escp::Letter})
            : std::unique_ptr<Printer>(std::move(command));
    printer->send("\r\n card\r\n");
    ASSERT_TRUE(endFailure(*printer));
    EXPECT_EQ(lineCount(runs), 1);
    printer->abandonJob();
    printer.reset();
    EXPECT_EQ(lineCount(runs), 1);
  }
}

TEST_F(CommandJob, WhatACommandLeavesInTheBackgroundEndsWithItsJob) {
  const auto pids = dir.path() / "pids";
  CommandPrinter printer("cat > " + quoted(out) + "; sleep 600 & echo $! > " + quoted(pids), clock);
  EXPECT_EQ(printJob(printer, {"card"}), 0);
  EXPECT_EQ(slurp(out), "card");
  EXPECT_TRUE(processEnds(pids));
}

TEST_F(CommandJob, CommandThatStopsReadingIsNotReadyAfterTheLimitAndKilled) {
  const auto pids = dir.path() / "pids";
  clock.step = seconds(10);
  clock.holdUntil = [&] { return std::filesystem::file_size(pids, ec) > 0; };
  CommandPrinter printer("sleep 600 & echo $! > " + quoted(pids) + "; wait", clock);
  const auto failure = sendFailure(printer, std::string(200000, 'x'));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->accepted(), 0u);
  EXPECT_NE(std::string(failure->what()).find("takes no bytes"), std::string::npos);
  EXPECT_TRUE(processEnds(pids));
}

TEST_F(CommandJob, CommandOutputIsSaidOnceAndNeverReachesTheScreen) {
  const auto captured = dir.path() / "stdout";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(1);
  const int savedErr = ::dup(2);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 1);
  ::dup2(file, 2);
  CommandPrinter noisy(
      "echo request id is 7; echo warning >&2; printf '\\033[2J\\n'; cat >/dev/null", clock);
  const int failures = printJob(noisy, {"x"});
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(file);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(slurp(captured), "");
  // The output, its control characters dropped, for the user to be told once.
  EXPECT_EQ(noisy.takeNotes(), (std::vector<std::string>{"request id is 7", "[2J"}));
  EXPECT_TRUE(noisy.takeNotes().empty());
  // A job that did not go through says nothing.
  CommandPrinter failing("echo request id is 8; cat >/dev/null; exit 3", clock);
  EXPECT_GT(printJob(failing, {"x"}), 0);
  EXPECT_TRUE(failing.takeNotes().empty());
}

// The commands running are kept for a signal that ends the program; with every place taken a
// further command does not start, and says why.
TEST_F(CommandJob, NoCommandStartsPastTheMostRunningAtOnce) {
  std::vector<std::unique_ptr<CommandPrinter>> running;
  for (int i = 0; i < MaxRunningCommands; ++i) {
    running.push_back(std::make_unique<CommandPrinter>("cat >/dev/null", clock));
    running.back()->send("x");
  }
  CommandPrinter oneMore(counted("cat >> " + quoted(out)), clock);
  const auto refused = sendFailure(oneMore, "card");
  ASSERT_TRUE(refused);
  EXPECT_NE(std::string(refused->what())
                .find(std::to_string(MaxRunningCommands) + " print commands are running already"),
            std::string::npos)
      << refused->what();
  EXPECT_FALSE(std::filesystem::exists(runs));
  // Once one has ended, the card goes.
  running.front()->endJob();
  oneMore.send("card");
  oneMore.endJob();
  EXPECT_EQ(slurp(out), "card");
  EXPECT_EQ(slurp(runs), "run\n");
}

// ---- The setting ----

TEST(PrinterSetting, ChoosesTheBackend) {
  JumpingClock clock;
  const auto is = [&]<typename Kind>(const char* setting, Kind*) {
    return dynamic_cast<Kind*>(printerFor(setting, clock).get()) != nullptr;
  };
  VirtualPrinter* virtualPrinter = nullptr;
  for (const char* setting :
       {(const char*)nullptr, "", "cups", "cups:Office-2", "pdf", "pdf:card.pdf", "pdf|lp",
        "pdf,factory", "pdf,factory:card.pdf", "pdf,factory|lp"})
    EXPECT_TRUE(is(setting, virtualPrinter)) << (setting ? setting : "(null)");
  EXPECT_TRUE(is("/dev/usb/lp0", (DevicePrinter*)nullptr));
  EXPECT_TRUE(is("file:out.prn", (FilePrinter*)nullptr));
  EXPECT_TRUE(is("|lp -o raw", (CommandPrinter*)nullptr));
  for (const char* bad : {"lp0",
                          "/tmp/out",
                          "/dev/",
                          "/dev/../tmp/out",
                          "/dev/usb/../../etc/x",
                          "file:",
                          "|",
                          "| ",
                          "pdf:",
                          "pdf|",
                          "pdf| ",
                          "pdfx",
                          "pdf,",
                          "pdf,factory:",
                          "pdf,factorial:x",
                          "cups:",
                          "cups:a b",
                          "cups:../x",
                          "cups:#1",
                          "cupsx",
                          "cups|lp"}) {
    try {
      printerFor(bad, clock);
      ADD_FAILURE() << bad << " taken";
    } catch (const std::invalid_argument& refused) {
      const std::string message = refused.what();
      EXPECT_EQ(message.find('\n'), std::string::npos);
      EXPECT_NE(message.find(bad), std::string::npos) << message;
      EXPECT_TRUE(message.starts_with("VORLIX_PRINTER must be")) << message;
    }
  }
  // A value given on the command line is named as coming from there, and the refusal lists
  // every form.
  try {
    printerFor("lpt1", clock, "--to");
    ADD_FAILURE() << "lpt1 taken";
  } catch (const std::invalid_argument& refused) {
    EXPECT_EQ(std::string(refused.what()), "--to must be " + printerFormList() + ", not \"lpt1\"");
    for (const PrinterForm& row : PrinterForms)
      EXPECT_NE(printerFormList().find(row.form), std::string::npos) << row.form;
  }
}

// A printer never writes over the program's own files: the label being printed, another
// label or the owner file, by name or through a link, in any case.
TEST(PrinterSetting, TheProgramsFilesAreNoPrinter) {
  TempDir dir;
  JumpingClock clock;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  writeFile(dir.path() / "T1.LBL", "label");
  writeFile(dir.path() / "vorlix.usr", "owner");
  std::filesystem::create_directory(dir.path() / "sub");
  std::filesystem::create_symlink("../T1.LBL", dir.path() / "sub" / "link.pdf");
  std::filesystem::create_hard_link(dir.path() / "vorlix.usr", dir.path() / "sub" / "hard");
  const GuardedFiles guarded{{"vorlix.usr"}, {".LBL"}};
  const struct {
    const char* setting;
    const char* named;
  } refused[] = {
      {"pdf:T1.LBL", "T1.LBL"},          {"file:T1.LBL", "T1.LBL"},
      {"pdf:./t1.lbl", "t1.lbl"},        {"pdf:NEW.LBL", "NEW.LBL"},
      {"file:vorlix.usr", "vorlix.usr"}, {"pdf,factory:sub/../T1.LBL", "T1.LBL"},
      {"pdf:sub/link.pdf", "T1.LBL"},    {"file:sub/hard", "vorlix.usr"},
  };
  for (const auto& c : refused) {
    try {
      printerFor(c.setting, clock, "--to", guarded);
      ADD_FAILURE() << c.setting << " taken";
    } catch (const std::invalid_argument& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(std::string("--to names ") + c.named),
                std::string::npos)
          << refusal.what();
    }
  }
  // A label's name elsewhere is a file like any other.
  EXPECT_NE(printerFor("pdf:sub/T1.LBL", clock, "--to", guarded), nullptr);
  EXPECT_NE(printerFor("file:cards.prn", clock, "--to", guarded), nullptr);
  std::filesystem::current_path(here);
  EXPECT_EQ(readFile(dir.path() / "T1.LBL"), "label");
}

TEST(PrinterSetting, UnsetPrintsToANewPdfInTheCurrentDirectory) {
  TempDir dir;
  JumpingClock clock;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(printJob(*printerFor(nullptr, clock), {"one\r\n"}), 0);
  std::filesystem::current_path(here);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("vorlix-") && names[0].ends_with(".pdf")) << names[0];
  EXPECT_EQ(slurp(dir.path() / names[0]).substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace vorlix::test

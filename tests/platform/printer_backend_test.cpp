#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "console/DeviceFailure.h"
#include "platform/PrinterPort.h"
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

TEST_F(Fifo, StalledDeviceIsNotReadyAfterTheLimitWithTheBytesItTookCounted) {
  DevicePrinter printer(path.string(), clock);
  // No one at the other end: off line.
  EXPECT_TRUE(sendFailure(printer, "x"));
  // Someone there who never reads: the pipe fills and the printer stalls.
  openReader();
  const std::string card(1 << 20, 'c');
  const auto failure = sendFailure(printer, card);
  ASSERT_TRUE(failure);
  EXPECT_NE(std::string(failure->what()).find("takes no bytes"), std::string::npos);
  const std::string took = drain();
  EXPECT_GT(took.size(), 0u);
  EXPECT_EQ(failure->accepted(), took.size());
  // The retry reopens the device and sends only the rest, to a reader that keeps up.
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

TEST_F(Fifo, DeviceThatGoesAwayMidJobIsNotReady) {
  DevicePrinter printer(path.string(), clock);
  openReader();
  EXPECT_FALSE(sendFailure(printer, "first step"));
  ::close(reader);
  reader = -1;
  // The reader is gone: a write raises SIGPIPE, which must not end the program.
  const auto failure = sendFailure(printer, "second step");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->accepted(), 0u);
  EXPECT_NE(std::string(failure->what()).find("went away"), std::string::npos);
}

TEST(DevicePrinter, PortStatusTellsPaperOutAndOffLine) {
  struct Case {
    int status;
    const char* problem;
  } cases[] = {
      {LP_PERRORP | LP_PSELECD, ""},
      {LP_PERRORP | LP_PSELECD | LP_PBUSY | LP_PACK, ""},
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

// Whether the process ends (a kill is delivered in its own time), waiting a generous while.
bool processEnds(pid_t pid) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd ended{handle, POLLIN, 0};
  const bool gone = ::poll(&ended, 1, 20000) == 1;
  ::close(handle);
  return gone;
}

// Whether the process whose number the file holds ends.
bool processEnds(const std::filesystem::path& pidFile) {
  const pid_t pid = std::atoi(slurp(pidFile).c_str());
  EXPECT_GT(pid, 0);
  return pid > 0 && processEnds(pid);
}

TEST_F(CommandJob, CommandThatNeverEndsIsKilledWithItsChildren) {
  const auto pids = dir.path() / "pids";
  clock.step = seconds(10);
  CommandPrinter printer(
      "sleep 600 & echo $! > " + quoted(pids) + "; cat >/dev/null; echo stuck >&2; wait", clock);
  // More than a pipe holds: when the send returns, the command is reading.
  ASSERT_FALSE(sendFailure(printer, std::string(200000, 'x')));
  const auto failure = endFailure(printer);
  ASSERT_TRUE(failure);
  EXPECT_NE(std::string(failure->what()).find("does not finish"), std::string::npos);
  EXPECT_EQ(failure->detail(), "stuck");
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

TEST_F(CommandJob, CommandOutputStaysOffTheScreen) {
  const auto captured = dir.path() / "stdout";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(1);
  const int savedErr = ::dup(2);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 1);
  ::dup2(file, 2);
  CommandPrinter noisy("echo request id is 7; echo warning >&2; cat >/dev/null", clock);
  const int failures = printJob(noisy, {"x"});
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(file);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(slurp(captured), "");
}

// ---- The setting ----

TEST(PrinterSetting, ChoosesTheBackend) {
  JumpingClock clock;
  EXPECT_NE(dynamic_cast<VirtualPrinter*>(printerFor(nullptr, clock).get()), nullptr);
  EXPECT_NE(dynamic_cast<VirtualPrinter*>(printerFor("", clock).get()), nullptr);
  EXPECT_NE(dynamic_cast<VirtualPrinter*>(printerFor("pdf:card.pdf", clock).get()), nullptr);
  EXPECT_NE(dynamic_cast<VirtualPrinter*>(printerFor("pdf|lp", clock).get()), nullptr);
  EXPECT_NE(dynamic_cast<DevicePrinter*>(printerFor("/dev/usb/lp0", clock).get()), nullptr);
  EXPECT_NE(dynamic_cast<FilePrinter*>(printerFor("file:out.prn", clock).get()), nullptr);
  EXPECT_NE(dynamic_cast<CommandPrinter*>(printerFor("|lp -o raw", clock).get()), nullptr);
  for (const char* bad : {"lp0", "/tmp/out", "/dev/", "/dev/../tmp/out", "/dev/usb/../../etc/x",
                          "file:", "|", "| ", "pdf:", "pdf|", "pdf"}) {
    try {
      printerFor(bad, clock);
      ADD_FAILURE() << bad << " taken";
    } catch (const std::invalid_argument& refused) {
      const std::string message = refused.what();
      EXPECT_EQ(message.find('\n'), std::string::npos);
      EXPECT_NE(message.find(bad), std::string::npos) << message;
    }
  }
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

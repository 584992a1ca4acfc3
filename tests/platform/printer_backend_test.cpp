#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "console/DeviceFailure.h"
#include "platform/PrinterPort.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The failure a send raises, or "" when it succeeds.
std::string failureOf(Printer& printer, std::string_view bytes) {
  try {
    printer.send(bytes);
  } catch (const DeviceFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::PrinterNotReady);
    return failure.what();
  }
  return "";
}

TEST(PrinterBackend, FileGetsEveryByteAppended) {
  TempDir dir;
  const auto path = dir.path() / "card.prn";
  std::ofstream(path, std::ios::binary) << "old";
  FilePrinter printer(path.string());
  printer.send("\x1b@\r\n");
  printer.send(std::string("a\0b", 3));
  EXPECT_EQ(slurp(path), std::string("old\x1b@\r\na\0b", 10));
}

TEST(PrinterBackend, PlacesThatTakeNoBytesAreNotReady) {
  TempDir dir;
  FilePrinter noDirectory((dir.path() / "missing" / "card.prn").string());
  EXPECT_NE(failureOf(noDirectory, "x"), "");
  DevicePrinter absent("/dev/vorlix-no-such-printer");
  EXPECT_NE(failureOf(absent, "x"), "");
  DevicePrinter full("/dev/full");
  EXPECT_NE(failureOf(full, "x"), "");
  DevicePrinter sink("/dev/null");
  EXPECT_EQ(failureOf(sink, "x"), "");
}

TEST(PrinterBackend, DeviceThatStopsTakingBytesIsNotReadyInsteadOfHanging) {
  TempDir dir;
  const auto fifo = dir.path() / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DevicePrinter printer(fifo.string(), std::chrono::milliseconds(50));
  // No one at the other end: off line.
  EXPECT_NE(failureOf(printer, "x"), "");
  // Someone there who never reads: the pipe fills and the printer stalls.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_NE(failureOf(printer, std::string(1 << 20, 'x')), "");
  ::close(reader);
}

TEST(PrinterBackend, CommandGetsTheBytesOfEachSend) {
  TempDir dir;
  const auto out = dir.path() / "spool";
  CommandPrinter printer("cat >> '" + out.string() + "'");
  printer.send("\x1b@");
  printer.send("line\r\n");
  EXPECT_EQ(slurp(out), "\x1b@line\r\n");
}

TEST(PrinterBackend, FailingCommandIsNotReady) {
  CommandPrinter failing("cat >/dev/null; exit 3");
  EXPECT_NE(failureOf(failing, "x").find("exit status 3"), std::string::npos);
  // Ends after 10 bytes of a megabyte: the bytes were not taken, and no SIGPIPE ends us.
  CommandPrinter partial("head -c 10 >/dev/null");
  EXPECT_NE(failureOf(partial, std::string(1 << 20, 'x')), "");
}

TEST(PrinterBackend, CommandOutputStaysOffTheScreen) {
  TempDir dir;
  const auto captured = dir.path() / "stdout";
  std::fflush(stdout);
  const int savedOut = ::dup(1);
  const int savedErr = ::dup(2);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 1);
  ::dup2(file, 2);
  CommandPrinter noisy("echo request id is 7; echo warning >&2; cat >/dev/null");
  const std::string failure = failureOf(noisy, "x");
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(file);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(slurp(captured), "");
}

TEST(PrinterBackend, SettingChoosesTheBackend) {
  EXPECT_NE(dynamic_cast<FilePrinter*>(printerFor(nullptr).get()), nullptr);
  EXPECT_NE(dynamic_cast<FilePrinter*>(printerFor("").get()), nullptr);
  EXPECT_NE(dynamic_cast<DevicePrinter*>(printerFor("/dev/usb/lp0").get()), nullptr);
  EXPECT_NE(dynamic_cast<FilePrinter*>(printerFor("file:out.prn").get()), nullptr);
  EXPECT_NE(dynamic_cast<CommandPrinter*>(printerFor("|lp -o raw").get()), nullptr);
  for (const char* bad : {"lp0", "/tmp/out", "file:", "|", "| ", "pdf:card.pdf"}) {
    EXPECT_THROW(printerFor(bad), std::invalid_argument) << bad;
  }
}

TEST(PrinterBackend, UnsetSettingAppendsToTheFileInTheCurrentDirectory) {
  TempDir dir;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  printerFor(nullptr)->send("one");
  printerFor(nullptr)->send("two");
  std::filesystem::current_path(here);
  EXPECT_EQ(slurp(dir.path() / "vorlix.prn"), "onetwo");
}

}  // namespace
}  // namespace vorlix::test

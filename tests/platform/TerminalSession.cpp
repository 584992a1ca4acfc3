// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminalSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/Patience.h"

// Runs a command on a pseudo-terminal and feeds what it writes to a libvterm screen that tests can
// query. The constructor opens both ends, records the line modes and forks. From then on output
// moves only when a wait calls take(), which reads the master end, keeps the raw bytes in output_,
// updates the emulator and sends its replies back, so screen(), row() and cursor() show the state
// of the last take(). It also reaps the child and sets ended_, which keeps the destructor from
// waiting for it twice.
extern char** environ;

namespace vorlix::test {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The terminal's window size, the emulator and the buffer in row() must agree on this width.
constexpr int Columns = 80;

// A write may accept only part of the bytes, so the rest is offered again until none is left.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("cannot type: ") + std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

TerminalSession::TerminalSession(const std::filesystem::path& dir,
                                 const std::vector<std::string>& command,
                                 const std::vector<std::string>& environment, int rows)
    : rows_(rows) {
  // A constructor that throws runs no destructor: what it had opened goes first.
  const auto fail = [this](const char* why) {
    // The members start as -1 and null, so this cleans up correctly whichever step failed.
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (vterm_) vterm_free(vterm_);
    throw std::runtime_error(why);
  };
  // Without O_CLOEXEC the program would inherit the master end, and closing it in hangUp() would
  // no longer hang the terminal up.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // ptsname_r, as sessions are started from several threads at once: ptsname's one buffer
  // could hand one session the name of another's terminal.
  char slavePath[64];
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, slavePath, sizeof slavePath) != 0)
    fail("no pseudo-terminal");
  const std::string slaveName = slavePath;
  const winsize size{static_cast<unsigned short>(rows_), Columns, 0, 0};
  ::ioctl(master_, TIOCSWINSZ, &size);
  slave_ = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Read before the fork, so the program cannot have changed the modes yet.
  if (slave_ < 0 || ::tcgetattr(slave_, &modesBefore_) != 0)
    fail("cannot open the pseudo-terminal");

  vterm_ = vterm_new(rows_, Columns);
  vterm_set_utf8(vterm_, 1);
  vterm_screen_reset(vterm_obtain_screen(vterm_), 1);

  // Everything the child needs is made before the fork: after it, only exec.
  std::vector<std::string> settings(environment);
  settings.emplace_back("TERM=xterm-256color");
  // A UTF-8 terminal's locale, whatever the test runs under, unless the test sets one.
  bool locale = false;
  for (const auto& s : environment) locale = locale || s.starts_with("LC_ALL=");
  if (!locale) settings.emplace_back("LC_ALL=C.UTF-8");
  // The '=' must follow the name directly: with TERM=xterm-256color set, an inherited TERM=... is
  // skipped but TERMINFO=... is kept.
  const auto isSet = [&](const char* entry) {
    const std::string_view name(entry, std::strcspn(entry, "="));
    for (const auto& s : settings) {
      if (s.size() > name.size() && s.compare(0, name.size(), name) == 0 && s[name.size()] == '=')
        return true;
    }
    return false;
  };
  for (char** e = environ; *e; ++e) {
    if (!isSet(*e)) settings.emplace_back(*e);
  }
  // The pointers are taken once settings has stopped growing; a later insertion could leave them
  // dangling.
  std::vector<char*> envp;
  for (auto& s : settings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args(command);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Other threads may hold the allocator's lock at this moment, so the child must not allocate
  // before exec.
  pid_ = ::fork();
  if (pid_ < 0) fail("cannot fork");
  if (pid_ == 0) {
    ::setsid();
    // A session leader without a terminal acquires the one it opens, so setsid comes first and
    // O_NOCTTY is left out.
    const int fd = ::open(slaveName.c_str(), O_RDWR);  // the controlling terminal
    // _exit skips the exit handlers and stream buffers copied from the test process; the differing
    // codes tell which step failed.
    if (fd < 0) ::_exit(101);
    for (int i = 0; i < 3; ++i) ::dup2(fd, i);
    if (fd > 2) ::close(fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(102);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(103);
  }
}

TerminalSession::~TerminalSession() {
  // Once reaped, the number may belong to another process, so an ended child is not signalled.
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (vterm_) vterm_free(vterm_);
}

bool TerminalSession::take(milliseconds timeout) {
  // After a hang-up the descriptor is -1, which poll passes over: the wait is only for the end.
  pollfd out{master_, POLLIN, 0};
  // The child is reaped here only when nothing is readable, so its last output is taken before
  // ended_ is set.
  if (::poll(&out, 1, static_cast<int>(timeout.count())) <= 0 || !(out.revents & POLLIN)) {
    if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return false;
  }
  char bytes[65536];
  const ssize_t n = ::read(master_, bytes, sizeof bytes);
  if (n <= 0) return false;
  output_.append(bytes, static_cast<std::size_t>(n));
  if (utf8_) {
    vterm_input_write(vterm_, bytes, static_cast<std::size_t>(n));
  } else {
    // ISO 8859-1 is the first 256 code points of Unicode: the emulator reads it as UTF-8.
    std::string utf8;
    for (ssize_t i = 0; i < n; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < 0x80) {
        utf8 += static_cast<char>(byte);
      } else {
        // For example 0xE9 becomes 0xC3 0xA9: the top two bits go into the first byte, the low six
        // into the second.
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    vterm_input_write(vterm_, utf8.data(), utf8.size());
  }
  // The emulator's answers (to a cursor position request) go back as the terminal's.
  char reply[256];
  for (std::size_t r; (r = vterm_output_read(vterm_, reply, sizeof reply)) > 0;)
    writeAll(master_, std::string_view(reply, r));
  return true;
}

bool TerminalSession::quiet() {
  pollfd out{master_, POLLIN, 0};
  return ::poll(&out, 1, 0) == 0;
}

template <typename Ready>
bool TerminalSession::waitUntil(Ready ready) {
  const auto deadline = steady_clock::now() + Patience;
  while (steady_clock::now() < deadline) {
    // Readiness alone is not enough: with output still pending, the screen may be half drawn or
    // the cursor only passing through.
    if (ready() && quiet()) return true;
    // A false from take() may just mean 50 ms without output, so only the child's end stops the
    // wait early.
    if (!take(milliseconds(50)) && ended_) return false;
  }
  return false;
}

bool TerminalSession::waitForCursor(int row, int column) {
  VTermState* state = vterm_obtain_state(vterm_);
  return waitUntil([&] {
    VTermPos at{};
    vterm_state_get_cursorpos(state, &at);
    // libvterm counts from 0: row 23, column 61 is its row 22, column 60.
    return at.row == row - 1 && at.col == column - 1;
  });
}

bool TerminalSession::waitForText(std::string_view text) {
  // Rows are joined by newlines with trailing blanks dropped, so text that wraps onto a second row
  // is not found.
  return waitUntil([&] { return screen().find(text) != std::string::npos; });
}

bool TerminalSession::waitFor(const std::function<bool()>& ready) {
  return waitUntil(ready);
}

std::pair<int, int> TerminalSession::cursor() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
  return {at.row + 1, at.col + 1};
}

bool TerminalSession::answer(int row, int column, std::string_view text) {
  if (!waitForCursor(row, column)) return false;
  type(text);
  type("\r");
  return true;
}

// Affects later reads only; what the emulator has already drawn stays.
void TerminalSession::readUtf8(bool utf8) {
  utf8_ = utf8;
}

void TerminalSession::type(std::string_view bytes) {
  writeAll(master_, bytes);
}

void TerminalSession::hangUp() {
  ::close(master_);
  // Keeps the destructor from closing the number again; type() throws from now on.
  master_ = -1;
}

std::string TerminalSession::row(int row) const {
  char text[Columns * 4 + 1];
  // The end row is exclusive: row 1 is the range 0 to 1.
  const VTermRect rect{row - 1, row, 0, Columns};
  const std::size_t n = vterm_screen_get_text(vterm_obtain_screen(vterm_), text, sizeof text, rect);
  std::string out(text, n);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string TerminalSession::screen() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += row(r) + "\n";
  return out;
}

int TerminalSession::waitForExit() {
  const auto deadline = steady_clock::now() + Patience;
  while (!ended_) {
    if (steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      ended_ = true;
      return -1;
    }
    // Draining matters as well as reaping: a program blocked on a full terminal buffer would never
    // end.
    take(milliseconds(20));
  }
  return status_;
}

termios TerminalSession::modesNow() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now;
}

bool sameModes(const termios& a, const termios& b) {
  // Compared field by field, as a memcmp of the whole structure would also compare any padding.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace vorlix::test

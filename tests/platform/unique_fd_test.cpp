// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/UniqueFd.h"

namespace vorlix {
namespace {

bool isOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

// A descriptor has one owner at a time and is closed exactly once, by the last one: a move
// hands it on, an assignment closes what it overwrites, and the reader sees the writer go.
TEST(UniqueFd, OneOwnerClosesOnce) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  UniqueFd reader(ends[0]);
  {
    UniqueFd writer(ends[1]);
    UniqueFd moved(std::move(writer));
    EXPECT_FALSE(writer.valid());  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_EQ(moved.get(), ends[1]);
    UniqueFd other(::dup(ends[1]));
    const int overwritten = other.get();
    other = std::move(moved);
    EXPECT_FALSE(isOpen(overwritten));
    EXPECT_TRUE(isOpen(ends[1]));
  }
  EXPECT_FALSE(isOpen(ends[1]));
  char byte = 0;
  EXPECT_EQ(::read(reader.get(), &byte, 1), 0);  // every writer gone: the end of the pipe

  // Closing leaves errno to the failure that came before; close() tells how the close went.
  errno = ENOSPC;
  reader.reset();
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(isOpen(ends[0]));
  EXPECT_EQ(reader.close(), 0);
  UniqueFd none(1'000'000);
  EXPECT_EQ(none.close(), EBADF);
  EXPECT_FALSE(none.valid());
  const int released = UniqueFd(::dup(STDERR_FILENO)).release();
  EXPECT_TRUE(isOpen(released));
  ::close(released);
}

}  // namespace
}  // namespace vorlix

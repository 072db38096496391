// Whether a process still runs, as the tape lock, the recovery file and the
// clean-up of temporary files ask it: one that this process may not signal
// (another user's) still runs; one that has ended does not.
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillpad {
namespace {

TEST(ProcessGone, ARunningProcessIsThereAndAnEndedOneIsGone) {
  EXPECT_FALSE(ProcessGone(getpid()));
  EXPECT_TRUE(ProcessGone(0));
  EXPECT_TRUE(ProcessGone(-1));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(ProcessGone(child));
}

// Another user's calculator holds its files although kill() may not reach
// it (EPERM): its recovery file and temporaries must be left alone.
TEST(ProcessGone, AnotherUsersProcessIsStillThere) {
  if (geteuid() != 0) {
    EXPECT_FALSE(ProcessGone(1));  // init, which no ordinary user may signal
    return;
  }
  // As root every process may be signalled: a child that becomes the user
  // nobody asks about this (root's) process instead.
  const pid_t parent = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(ProcessGone(parent) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 2) << "could not become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a process of root's counted as gone for the user nobody";
}

}  // namespace
}  // namespace quillpad

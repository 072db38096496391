// Tests of the CUPS printer port: how queue states and failed requests map
// to printer ErrorKinds, and, against a private cupsd that the test starts
// (root only), the bytes that reach the queue's device file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CupsPrinter.h"
#include "platform/Failure.h"

namespace quillpad {
namespace {

// The ErrorKind a call throws, or 0 when it returns.
template <typename F>
int KindThrownBy(F&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.kind;
  }
  return 0;
}

TEST(CupsPrinterKinds, QueueStatesMapToPrinterKinds) {
  struct Case {
    int state;
    bool accepting;
    std::vector<std::string> reasons;
    int kind;
  };
  const Case cases[] = {
      {3, true, {"none"}, 0},
      {4, true, {"none"}, 0},
      {4, true, {"cups-missing-filter-warning"}, 0},
      {5, true, {"paused"}, ErrorKind::DeviceFault},  // cupsdisable
      {3, false, {"none"}, ErrorKind::DeviceFault},   // cupsreject
      {3, true, {"media-empty-error"}, ErrorKind::OutOfPaper},
      {5, true, {"paused", "media-needed-warning"}, ErrorKind::OutOfPaper},
      {3, true, {"offline-report"}, ErrorKind::DeviceTimeout},
      {5, true, {"timed-out"}, ErrorKind::DeviceTimeout},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QueueStateKind(c.state, c.accepting, c.reasons), c.kind) << c.state << " " << c.reasons.back();
  }
}

TEST(CupsPrinterKinds, FailedRequestsMapToPrinterKinds) {
  struct Case {
    int status;
    int error;
    int kind;
  };
  const Case cases[] = {
      {0x0406, 0, ErrorKind::DeviceUnavailable},   // no default destination
      {0x0502, 0, ErrorKind::DeviceUnavailable},   // no server
      {0x0506, 0, ErrorKind::DeviceFault},         // the queue rejects jobs
      {0x0401, 0, ErrorKind::PermissionDenied},    // forbidden
      {0x1000, 0, ErrorKind::PermissionDenied},    // a password was needed
      {0x0500, ETIMEDOUT, ErrorKind::DeviceTimeout},
      {0x0406, ETIMEDOUT, ErrorKind::DeviceTimeout},  // the default never came: no answer
      {0x0500, ECONNREFUSED, ErrorKind::DeviceUnavailable},
      {0x0500, EPIPE, ErrorKind::DeviceIOError},   // the transfer broke off
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RequestFailureKind(c.status, c.error, ErrorKind::DeviceIOError), c.kind) << std::hex << c.status;
  }
}

TEST(CupsPrinterNoServer, EveryOutputReportsTheDeviceUnavailable) {
  CupsPrinter printer(std::filesystem::temp_directory_path() / "quillpad-no-such-cups.sock");
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceUnavailable);
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceUnavailable);  // retried: the same
}

// Without libcups (not installed, or a library in its place that lacks its
// functions) every output is a printer that cannot be reached, and a retry
// meets the same.
TEST(CupsPrinterNoLibrary, AFailedLoadIsTheDeviceUnavailable) {
  for (const char* library : {"libquillpad-no-such-cups.so.2", "libm.so.6"}) {
    CupsPrinter printer(std::filesystem::temp_directory_path() / "quillpad-no-such-cups.sock", library);
    EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceUnavailable) << library;
    EXPECT_EQ(KindThrownBy([&] { printer.Send("\f"); }), ErrorKind::DeviceUnavailable) << library;
  }
}

void NoteSigpipe(int) {}

// libcups, loaded at the first output, ignores SIGPIPE as it sets itself up
// (once in a process): the action from before is back afterwards, and the
// signal is not left held back.
TEST(CupsPrinterNoServer, LoadingTheLibraryKeepsTheSigpipeAction) {
  struct sigaction mine {};
  mine.sa_handler = NoteSigpipe;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGPIPE, &mine, &before), 0);
  CupsPrinter printer(std::filesystem::temp_directory_path() / "quillpad-no-such-cups.sock");
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceUnavailable);
  struct sigaction after {};
  sigaction(SIGPIPE, &before, &after);
  EXPECT_EQ(after.sa_handler, &NoteSigpipe);
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGPIPE), 0);
}

TEST(CupsPrinterSilentServer, AServerThatNeverAnswersIsNotResponding) {
  // Listened on but never served: the connection is made, and the request
  // is taken but never answered.
  const std::string name = "quillpad-silent-cups-" + std::to_string(getpid()) + ".sock";
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  unlink(path.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  CupsPrinter printer(path);
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceTimeout);
  close(listener);
  unlink(path.c_str());
}

// A private cupsd with the default queue QUILLPAD, whose device is the file
// "printed" and whose filter passes the bytes through unchanged. The queue
// is named as the user's default (PRINTER), so that no default of the
// machine's (/etc/cups/lpoptions) or of a user's picks another.
class CupsServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) {
      skipReason_ = "the private cupsd needs root";
      return;
    }
    if (std::system("{ command -v cupsd && command -v lpadmin && command -v cupsdisable; } >/dev/null 2>&1") != 0) {
      skipReason_ = "cupsd or the CUPS client tools are not installed";
      return;
    }
    unsetenv("LPDEST");
    setenv("PRINTER", "QUILLPAD", 1);
    char pattern[] = "/tmp/quillpad-cups-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    started_ = Script("start") == 0;
  }
  static void TearDownTestSuite() {
    if (dir_.empty()) return;
    Script("stop");
    std::filesystem::remove_all(dir_);
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(started_) << "the private cupsd did not start in " << dir_;
    ASSERT_EQ(Admin("cupsenable"), 0);
    ASSERT_EQ(Admin("cupsaccept"), 0);
    jobsBefore_ = CompletedJobs();
  }

  static int Script(const std::string& command) {
    return std::system((std::string(QUILLPAD_SOURCE_DIR) + "/scripts/cups_test_env.sh " + command + " " + dir_).c_str());
  }
  // Runs a CUPS administration command on the queue.
  static int Admin(const std::string& tool) {
    return std::system((tool + " -h " + Socket() + " QUILLPAD").c_str());
  }
  static std::string Socket() { return dir_ + "/cups.sock"; }

  static int CompletedJobs() {
    std::FILE* out = popen(("lpstat -h " + Socket() + " -W completed -o QUILLPAD 2>/dev/null").c_str(), "r");
    int lines = 0;
    for (int c; (c = std::fgetc(out)) != EOF;) lines += c == '\n';
    pclose(out);
    return lines;
  }
  // The device file once `jobs` more jobs have been completed (the file
  // device holds the last job only); waits for that at most ten seconds.
  std::string PrintedAfterJobs(int jobs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CompletedJobs() < jobsBefore_ + jobs && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream file(dir_ + "/printed", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  CupsPrinter printer{Socket()};
  int jobsBefore_ = 0;

  static inline std::string dir_;
  static inline std::string skipReason_;
  static inline bool started_ = false;
};

TEST_F(CupsServer, APageArrivesAsOneJobByteForByte) {
  const std::vector<std::string> pieces = {" ", std::string(22, '_'), "\r\n", "| ", "\xF6 12.00  + ", "|", "\r\n",
                                           "|" + std::string(22, '_') + "|", "\f"};
  for (const std::string& piece : pieces) {
    EXPECT_EQ(KindThrownBy([&] { printer.Send(piece); }), 0) << piece;
    if (piece != "\f") {
      EXPECT_EQ(CompletedJobs(), jobsBefore_) << "a job before the form feed";
    }
  }
  // The queue reads plain text as UTF-8: the code page 437 ÷ arrives as U+00F7.
  const std::string expected = std::string(" ") + std::string(22, '_') + "\r\n| \xC3\xB7 12.00  + |\r\n|" +
                               std::string(22, '_') + "|\f";
  EXPECT_EQ(PrintedAfterJobs(1), expected);
}

TEST_F(CupsServer, AStoppedQueueIsADeviceFaultAlthoughCupsWouldTakeTheJob) {
  ASSERT_EQ(Admin("cupsdisable"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceFault);
  ASSERT_EQ(Admin("cupsenable"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), 0);  // the probe retried
  EXPECT_EQ(KindThrownBy([&] { printer.Send("\f"); }), 0);
  EXPECT_EQ(PrintedAfterJobs(1), " \f");
}

TEST_F(CupsServer, ARejectingQueueIsADeviceFault) {
  ASSERT_EQ(Admin("cupsreject"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send(" "); }), ErrorKind::DeviceFault);
}

TEST_F(CupsServer, StepsThatFailMidPageAreLeftOut) {
  ASSERT_EQ(KindThrownBy([&] { printer.Send(" top"); }), 0);
  ASSERT_EQ(Admin("cupsdisable"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("\r\n"); }), ErrorKind::DeviceFault);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("row"); }), ErrorKind::DeviceFault);  // asked again after a failure
  ASSERT_EQ(Admin("cupsenable"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("mid"); }), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("\f"); }), 0);
  EXPECT_EQ(PrintedAfterJobs(1), " topmid\f");
}

TEST_F(CupsServer, AFailedFormFeedKeepsThePageForItsRetry) {
  ASSERT_EQ(KindThrownBy([&] { printer.Send(" a"); }), 0);
  ASSERT_EQ(Admin("cupsdisable"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("\f"); }), ErrorKind::DeviceFault);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("\f"); }), ErrorKind::DeviceFault);
  EXPECT_EQ(CompletedJobs(), jobsBefore_);
  ASSERT_EQ(Admin("cupsenable"), 0);
  EXPECT_EQ(KindThrownBy([&] { printer.Send("\f"); }), 0);
  EXPECT_EQ(PrintedAfterJobs(1), " a\f");
  EXPECT_EQ(CompletedJobs(), jobsBefore_ + 1);  // printed once
}

}  // namespace
}  // namespace quillpad

// How the built programs end when they are not ended by a key: signals sent
// by other processes, no terminal at all, a terminal that goes away, and a
// print server that never answers. Each end must give the terminal back and,
// where the program was asked to end, save the tape first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

using std::chrono::milliseconds;

class Ending : public Terminal {
 protected:
  // Starts the calculator on an empty tape and stores 7 in the memory.
  // env: more environment assignments ("CUPS_SERVER=/x ").
  void StartWithSevenInMemory(const std::string& env = "") {
    WriteCalcDat("");
    StartCalculator("tmux-256color", env);
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    tmux->Type("7M");
    ASSERT_TRUE(tmux->WaitForText("7.00  M")) << tmux->Text();
  }
  bool SavedSeven() { return CalcDat().rfind("0\r\n7\r\n", 0) == 0; }
  // Sends signal number to the program running in the pane: the child of
  // the pane's shell (env replaced itself with the program).
  void SendToProgram(int number, const std::string& program = "QUILLPAD.EXE") {
    const pid_t pid =
        std::atoi(Shell("pgrep -x -P " + std::to_string(tmux->PanePid()) + " " + program).c_str());
    ASSERT_GT(pid, 0) << program << " is not running";
    ASSERT_EQ(kill(pid, number), 0);
  }
  // The pane is back on its normal screen with the cursor shown, in cooked
  // mode with echo, and the shell's "[exited N]" stands there as plain text.
  void ExpectTerminalGivenBack(int status) {
    EXPECT_EQ(tmux->Display("#{alternate_on} #{cursor_flag}"), "0 1\n");
    const std::string tty = tmux->Display("#{pane_tty}");
    const int fd = open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    termios modes{};
    ASSERT_TRUE(fd >= 0 && tcgetattr(fd, &modes) == 0) << tty;
    close(fd);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    const std::vector<std::string> lines = tmux->Lines();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "[exited " + std::to_string(status) + "]") !=
                lines.end())
        << tmux->Text();
  }
};

struct SignalCase {
  std::string name;
  int number;
  bool asksToEnd;  // saved first; else a fault signal: the terminal is restored, nothing saved
};

std::vector<SignalCase> SignalCases() {
  return {
      {"HUP", SIGHUP, true},       {"INT", SIGINT, true},           {"TERM", SIGTERM, true},
      {"QUIT", SIGQUIT, true},     {"USR1", SIGUSR1, true},         {"USR2", SIGUSR2, true},
      {"ALRM", SIGALRM, true},     {"PIPE", SIGPIPE, true},         {"XCPU", SIGXCPU, true},
      {"XFSZ", SIGXFSZ, true},     {"VTALRM", SIGVTALRM, true},     {"PROF", SIGPROF, true},
      {"STKFLT", SIGSTKFLT, true}, {"PWR", SIGPWR, true},           {"IO", SIGIO, true},
      {"RTMIN", SIGRTMIN, true},   {"RTMIN+3", SIGRTMIN + 3, true}, {"RTMAX", SIGRTMAX, true},
      {"SEGV", SIGSEGV, false},    {"ABRT", SIGABRT, false},        {"TRAP", SIGTRAP, false},
  };
}

TEST_F(Ending, SignalsEndTheRunAndGiveTheTerminalBack) {
  for (const SignalCase& c : SignalCases()) {
    SCOPED_TRACE("SIG" + c.name);
    ASSERT_NO_FATAL_FAILURE(StartWithSevenInMemory());
    ASSERT_NO_FATAL_FAILURE(SendToProgram(c.number));
    ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
    EXPECT_EQ(ExitStatus(), 128 + c.number);
    if (c.asksToEnd) {
      EXPECT_TRUE(SavedSeven()) << CalcDat();
    } else {
      EXPECT_EQ(CalcDat(), "");
    }
    ExpectTerminalGivenBack(128 + c.number);
    tmux.reset();
  }
}

TEST_F(Ending, TheHelpViewerEndsOnASignalAsTheCalculatorDoes) {
  ASSERT_NO_FATAL_FAILURE(StartWithSevenInMemory());
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  ASSERT_TRUE(SavedSeven()) << CalcDat();
  ASSERT_NO_FATAL_FAILURE(SendToProgram(SIGUSR1, "QP-HELP.PR1"));
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 128 + SIGUSR1);
  ExpectTerminalGivenBack(128 + SIGUSR1);
}

// A program started outside tmux with standard input and output each a
// terminal (a pty of 80 x 25 that the test reads and types into), /dev/null
// or a pipe; standard error is a pipe. The program has no controlling
// terminal, so closing the pty sends it no SIGHUP.
enum class Stream { Terminal, Null, Pipe };

class DirectRun {
 public:
  DirectRun(const fs::path& program, const fs::path& home, Stream in, Stream out) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return;
    const std::string homeVar = "HOME=" + home.string();
    const std::string mark = TestRunMark();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int null = open("/dev/null", O_RDWR);
      dup2(in == Stream::Terminal ? slave : null, STDIN_FILENO);
      dup2(out == Stream::Terminal ? slave : out == Stream::Null ? null : outPipe[1], STDOUT_FILENO);
      dup2(errPipe[1], STDERR_FILENO);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (chdir(home.c_str()) != 0) _exit(126);
      const char* env[] = {homeVar.c_str(), "TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                           mark.empty() ? nullptr : mark.c_str(), nullptr};
      char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
      execve(program.c_str(), arguments, const_cast<char* const*>(env));
      _exit(127);
    }
    close(slave);
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
    for (int fd : {master_, out_, err_}) fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  // Ends the program's whole process group (it leads a session of its own).
  ~DirectRun() {
    if (pid_ > 0 && status < 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (pid_ > 0) kill(-pid_, SIGKILL);
    for (int fd : {master_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }
  bool Started() const { return pid_ > 0; }

  // Waits until the terminal has shown text, at most timeout.
  bool WaitForScreen(const std::string& text, milliseconds timeout = milliseconds(5000)) {
    return WaitUntil([&] { return Pump(), screen.find(text) != std::string::npos; }, timeout);
  }
  void Type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  // The terminal goes away: its other side is closed.
  void CloseTerminal() {
    close(master_);
    master_ = -1;
  }
  // Waits until the program has ended, at most timeout; then status is its
  // exit status (128 + N after signal N).
  bool WaitForEnd(milliseconds timeout = milliseconds(5000)) {
    return WaitUntil(
        [&] {
          Pump();
          int raw = 0;
          if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
          status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
          Pump();
          return true;
        },
        timeout);
  }

  std::string screen;  // what the program wrote to the terminal
  std::string out;     // standard output when it is a pipe
  std::string err;     // standard error
  int status = -1;

 private:
  // Takes in what the program has written so far.
  void Pump() {
    for (auto [fd, into] : {std::pair{master_, &screen}, std::pair{out_, &out}, std::pair{err_, &err}}) {
      char buffer[4096];
      for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) into->append(buffer, n);
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int out_ = -1;
  int err_ = -1;
};

TEST_F(Ending, WithoutATerminalBothProgramsSaySoAndEnd) {
  struct Case {
    const char* program;
    Stream in, out;
    const char* line;
  };
  const Case cases[] = {
      {"QUILLPAD.EXE", Stream::Null, Stream::Terminal,
       "QUILLPAD.EXE needs a terminal: standard input is not one.\n"},
      {"QUILLPAD.EXE", Stream::Terminal, Stream::Pipe,
       "QUILLPAD.EXE needs a terminal: standard output is not one.\n"},
      {"QP-HELP.PR1", Stream::Null, Stream::Terminal,
       "QP-HELP.PR1 needs a terminal: standard input is not one.\n"},
      {"QP-HELP.PR1", Stream::Terminal, Stream::Pipe,
       "QP-HELP.PR1 needs a terminal: standard output is not one.\n"},
  };
  WriteCalcDat("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DirectRun run(calc / c.program, home, c.in, c.out);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForEnd()) << run.screen;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.screen, "");  // the terminal side was not touched either
    EXPECT_EQ(CalcDat(), "");
  }
}

TEST_F(Ending, ATerminalThatGoesAwayWithoutAHangUpSavesAndEnds) {
  WriteCalcDat("");
  DirectRun run(calc / "QUILLPAD.EXE", home, Stream::Terminal, Stream::Terminal);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForScreen("Quit")) << run.screen;
  run.Type("7M");
  ASSERT_TRUE(run.WaitForScreen("7.00  M")) << run.screen;
  // The terminal goes while the program waits for the rest of an escape
  // sequence that has only begun. Nothing on the screen tells when it has
  // read the beginning, hence the short pause.
  run.Type("\x1b[");
  std::this_thread::sleep_for(milliseconds(20));
  run.CloseTerminal();
  ASSERT_TRUE(run.WaitForEnd()) << "still running after its terminal went away";
  EXPECT_EQ(run.status, 128 + SIGHUP);
  EXPECT_TRUE(SavedSeven()) << CalcDat();
}

// A print server on a local socket that fails in one of two ways: it takes
// every connection and reads every request but never answers, as a hung
// server does, or it hangs up on every connection at once.
class BrokenPrintServer {
 public:
  enum Fault { NeverAnswers, HangsUp };
  // Listens on a socket of its own (a short path: socket paths are limited
  // to 107 bytes), which CUPS_SERVER names.
  explicit BrokenPrintServer(Fault fault)
      : fault_(fault),
        path_(fs::temp_directory_path() / ("quillpad-cups-" + std::to_string(getpid()) + ".sock")) {
    fs::remove(path_);
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.string().copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0) {
      return;
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~BrokenPrintServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : clients_) close(fd);
    close(listener_);
    fs::remove(path_);
  }
  bool Listening() const { return thread_.joinable(); }
  // The environment assignment that sends the calculator's printing here.
  std::string CupsServer() const { return "CUPS_SERVER=" + path_.string() + " "; }
  // How many connections have sent a request so far.
  int Requests() const { return requests_; }

 private:
  void Serve() {
    std::vector<bool> heard;
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept(listener_, nullptr, nullptr);
        if (fault_ == HangsUp) {
          close(client);
          continue;
        }
        clients_.push_back(client);
        heard.push_back(false);
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        char buffer[4096];
        if ((fds[i].revents & POLLIN) && read(fds[i].fd, buffer, sizeof buffer) > 0 && !heard[i - 1]) {
          heard[i - 1] = true;
          ++requests_;
        }
      }
    }
  }

  Fault fault_;
  fs::path path_;
  int listener_ = -1;
  std::vector<int> clients_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

TEST_F(Ending, APrintServerThatNeverAnswersGivesThePrinterDialogAndLetsASignalEnd) {
  BrokenPrintServer server(BrokenPrintServer::NeverAnswers);
  ASSERT_TRUE(server.Listening());
  ASSERT_NO_FATAL_FAILURE(StartWithSevenInMemory(server.CupsServer()));
  tmux->Send({"F3"});
  // The attempt gives up after about 3 s.
  ASSERT_TRUE(tmux->WaitForText("Printer is not responding", milliseconds(6000))) << tmux->Text();
  ASSERT_EQ(server.Requests(), 1);
  // Enter tries again; a signal while that attempt hangs ends the run at once.
  tmux->Send({"Enter"});
  ASSERT_TRUE(WaitUntil([&] { return server.Requests() == 2; })) << tmux->Text();
  ASSERT_NO_FATAL_FAILURE(SendToProgram(SIGTERM));
  ASSERT_TRUE(tmux->WaitForExit(milliseconds(2000))) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(SavedSeven()) << CalcDat();
  ExpectTerminalGivenBack(128 + SIGTERM);
}

// The kernel's SIGPIPE and SIGXFSZ for the program's own failed write (to a
// print server that hung up, past the file size limit) are no request to
// end: the write fails and the program reports it.
TEST_F(Ending, OwnWritesThatFailAreReportedNotTakenForAnEnd) {
  BrokenPrintServer server(BrokenPrintServer::HangsUp);
  ASSERT_TRUE(server.Listening());
  ASSERT_NO_FATAL_FAILURE(StartWithSevenInMemory(server.CupsServer()));
  tmux->Send({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Printer is not responding")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(
      tmux->WaitFor([](const std::string& s) { return s.find("Printer is not") == std::string::npos; }));
  EXPECT_FALSE(tmux->PaneDead()) << tmux->Text();
  // A SIGPIPE that another process sends still asks the program to end
  // (libcups, which ignores it, has had its say by now).
  ASSERT_NO_FATAL_FAILURE(SendToProgram(SIGPIPE));
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 128 + SIGPIPE);
  EXPECT_TRUE(SavedSeven()) << CalcDat();
  tmux.reset();

  if (Shell("command -v prlimit").empty()) GTEST_SKIP() << "prlimit is not installed";
  ASSERT_NO_FATAL_FAILURE(StartWithSevenInMemory("prlimit --fsize=0 "));
  tmux->Send({"Escape"});
  // The save fails and says so, naming the file; the program runs on.
  ASSERT_TRUE(tmux->WaitForText("CALC.DAT")) << tmux->Text();
  EXPECT_FALSE(tmux->PaneDead()) << tmux->Text();
  EXPECT_EQ(CalcDat(), "");
}

}  // namespace
}  // namespace quillpad::e2e

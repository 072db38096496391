// A program on a pseudo-terminal of its own (80 x 25), for the tests that
// need exact timing and signals rather than a multiplexer in between: the
// child is the program itself (exec'd directly, so its pid stays the same
// across the hand-offs between the two programs), everything it writes is
// collected, and its end is seen the moment it happens.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace quillpad::e2e {

class PtyProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts program in folder dir on a new 80 x 25 pseudo-terminal, with this
  // process's environment where the names in `set` are replaced ("HOME=/x")
  // and the names in `unset` are left out.
  PtyProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& set,
             const std::vector<std::string>& unset) {
    // Everything the child needs is prepared before the fork: after it only
    // async-signal-safe calls are made.
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool drop = false;
      for (const std::string& other : set) drop = drop || other.substr(0, other.find('=')) == name;
      for (const std::string& other : unset) drop = drop || other == name;
      if (!drop) env.push_back(text);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<char*> envp;
    for (std::string& text : env) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
    if (pid_ < 0) return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  // Never leaves the child running.
  ~PtyProgram() {
    Kill();
    if (master_ >= 0) close(master_);
    if (pidfd_ >= 0) close(pidfd_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Everything the program wrote since it started.
  const std::string& Output() const { return output_; }

  // Types bytes; false when the terminal does not take them within 5 s
  // (the program does not read, or the terminal is closed).
  bool Send(const std::string& bytes) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EAGAIN && Clock::now() < until) {
        Pump(std::chrono::milliseconds(1));
      } else if (n < 0 && errno != EINTR) {
        return false;
      }
    }
    return true;
  }

  // Collects output for the given time, or until done() holds (checked
  // after every read) or the program has ended. True when done() held.
  bool Pump(Clock::duration time, const std::function<bool()>& done = nullptr) {
    const Clock::time_point until = Clock::now() + time;
    for (;;) {
      if (done && done()) return true;
      if (Ended()) {
        ReadAvailable();
        return done && done();
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left < 0) return false;
      // Without a process descriptor the end is looked for every 5 ms.
      struct pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
      const int wait = pidfd_ >= 0 ? static_cast<int>(left) : static_cast<int>(std::min<long long>(left, 5));
      if (poll(fds, pidfd_ >= 0 ? 2 : 1, wait) > 0) ReadAvailable();
      if (left == 0) {
        ReadAvailable();
        return done && done();
      }
    }
  }
  // Waits at most timeout for text in the output after byte offset from.
  bool WaitForOutput(const std::string& text, std::size_t from = 0,
                     Clock::duration timeout = std::chrono::seconds(5)) {
    return Pump(timeout, [&] { return output_.find(text, from) != std::string::npos; });
  }
  // Waits at most timeout for the program to end.
  bool WaitForEnd(Clock::duration timeout = std::chrono::seconds(5)) {
    return Pump(timeout, [this] { return Ended(); });
  }

  // The terminal stops taking the program's output, as after Ctrl+S where
  // the terminal has flow control: the program's writes wait from now on.
  bool StopTakingOutput() {
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return false;
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) return false;
    const bool stopped = tcflow(slave, TCOOFF) == 0;
    close(slave);
    return stopped;
  }
  // Gives the terminal a new size (the program gets SIGWINCH).
  bool Resize(int columns, int rows) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    return ioctl(master_, TIOCSWINSZ, &size) == 0;
  }

  // True once the program has ended (it is then reaped).
  bool Ended() {
    if (ended_ || pid_ <= 0) return true;
    const pid_t got = waitpid(pid_, &status_, WNOHANG);
    if (got == pid_) ended_ = true;
    return ended_;
  }
  // The wait status once ended.
  int Status() const { return status_; }

  // SIGKILL, then reaps it. True when the kill ended the program (false:
  // it had already ended by itself).
  bool Kill() {
    if (pid_ <= 0 || Ended()) return false;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
  }

 private:
  void ReadAvailable() {
    char buffer[16384];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;  // nothing more now (EAGAIN), or the terminal is closed (EIO)
      }
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int pidfd_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string output_;
};

}  // namespace quillpad::e2e

// A private X server (Xvfb) for the end-to-end tests in a real terminal
// emulator: programs started on it in process groups of their own (all
// ended with the server), typing and clicking with xdotool, and the
// screen's pixels read back through xwd and netpbm.
#pragma once

#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <algorithm>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {

// How long the tests on the X server wait for a window, a drawing or an
// end (a loaded sanitizer run is slow), and how often they look again.
inline constexpr std::chrono::milliseconds kXTimeout{30000};
inline constexpr std::chrono::milliseconds kXPoll{50};

struct Pixel {
  int red = 0, green = 0, blue = 0;
};

// A picture of the screen (the PPM that xwdtopnm makes of it).
struct Picture {
  int width = 0, height = 0;
  std::string rgb;  // width * height * 3 bytes
  Pixel At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    if (x < 0 || y < 0 || x >= width || y >= height || at + 2 >= rgb.size()) return {};
    return {static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
            static_cast<unsigned char>(rgb[at + 2])};
  }
};

// Reads a binary PPM (P6, maxval 255); empty when it is not one.
inline Picture ReadPpm(const std::string& data) {
  Picture picture;
  std::size_t at = 0;
  auto field = [&]() {
    for (;;) {
      while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
      if (at < data.size() && data[at] == '#') {
        while (at < data.size() && data[at] != '\n') ++at;
        continue;
      }
      break;
    }
    const std::size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    return data.substr(start, at - start);
  };
  if (field() != "P6") return {};
  const int width = std::atoi(field().c_str()), height = std::atoi(field().c_str());
  if (field() != "255" || width <= 0 || height <= 0) return {};
  ++at;  // the one blank before the pixels
  if (data.size() - at < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return {};
  picture.width = width;
  picture.height = height;
  picture.rgb = data.substr(at);
  return picture;
}

class XServer {
 public:
  // Starts Xvfb on a free display (it reports the number it took).
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                  {}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Ends every program started on it, then the server.
  ~XServer() {
    for (auto it = programs_.rbegin(); it != programs_.rend(); ++it) End(*it);
    End(xvfb_);
  }

  bool Running() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }

  // Starts argv on the server with environment (NAME=VALUE entries; the
  // display, the path and the test run's mark are added) in a process
  // group of its own; returns its id.
  pid_t Start(const std::vector<std::string>& argv, std::vector<std::string> environment) {
    environment.push_back("DISPLAY=" + display_);
    environment.push_back("PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    if (const std::string mark = TestRunMark(); !mark.empty()) environment.push_back(mark);
    const pid_t pid = Spawn(argv, environment, -1);
    if (pid > 0) programs_.push_back(pid);
    return pid;
  }

  // Ends the program started as pid (its whole process group) and reaps it.
  void Stop(pid_t pid) {
    End(pid);
    std::erase(programs_, pid);
  }

  // True once the program started as pid has ended (it is then reaped).
  bool Ended(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    std::erase(programs_, pid);
    return true;
  }

  // Runs an X client command line on the server (xdotool, xwd) and gives
  // its output.
  std::string Run(const std::string& commandLine) { return Shell("DISPLAY=" + display_ + " " + commandLine); }

  // The whole screen as a picture.
  Picture Screenshot() { return ReadPpm(Run("xwd -root -silent | xwdtopnm 2>/dev/null")); }

 private:
  // fork and exec in a new session; environment empty keeps this one's.
  static pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int keepFd) {
    std::vector<char*> args, env;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
      if (environment.empty()) {
        execvp(args[0], args.data());
      } else {
        execvpe(args[0], args.data(), env.data());
      }
      _exit(127);
    }
    return pid;
  }

  // Ends a process group: SIGTERM, then SIGKILL when it has not gone
  // within 3 s; the leader is reaped.
  static void End(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    int status = 0;
    const bool gone =
        WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(3), kXPoll);
    kill(-pid, SIGKILL);
    if (!gone) waitpid(pid, &status, 0);
  }

  pid_t xvfb_ = -1;
  std::string display_;
  std::vector<pid_t> programs_;
};

}  // namespace quillpad::e2e

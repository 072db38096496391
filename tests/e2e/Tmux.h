// A private tmux server for the end-to-end tests: starts a program in an
// 80 x 25 pane with its own HOME, types keys as a person would and reads the
// screen back, glyphs and colours, waiting for screen conditions (never for
// a fixed time).
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

namespace quillpad::e2e {

// One screen cell as the terminal shows it: a UTF-8 glyph and the SGR
// colours (-1 for the default colour).
struct TermCell {
  std::string glyph = " ";
  int fg = -1;
  int bg = -1;
  bool blink = false;
  bool bold = false;
};

inline std::string Shell(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  int rc = pclose(pipe);
  if (status != nullptr) *status = rc;
  return output;
}

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// Waits until condition holds, looking again every `every`; false when it
// still does not after timeout.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                      std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(every);
  }
}

// Lines of text, each without its line end.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The test run's mark as an environment entry ("QUILLPAD_TEST_RUN=..."),
// for a program started with an environment of its own: test.sh looks for
// what outlives its test by it. Empty when the run has no mark.
inline std::string TestRunMark() {
  const char* run = std::getenv("QUILLPAD_TEST_RUN");
  return run != nullptr ? std::string("QUILLPAD_TEST_RUN=") + run : std::string();
}

// The env options that leave out the user's print settings: the queue and
// the server a program prints to are then those a test gives it.
inline constexpr const char* kWithoutPrintSettings = "-u PRINTER -u LPDEST -u CUPS_SERVER";

// True while a process of process group `group` is alive (not a zombie).
inline bool GroupAlive(int group) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool alive = false;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    FILE* stat = std::fopen(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), "r");
    if (stat == nullptr) continue;
    char line[1024] = {};
    const std::size_t n = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    // After the name in parentheses: the state, the parent, the group.
    const char* rest = std::strrchr(line, ')');
    char state = 0;
    int parent = 0, itsGroup = 0;
    if (n > 0 && rest != nullptr && std::sscanf(rest + 1, " %c %d %d", &state, &parent, &itsGroup) == 3 &&
        itsGroup == group && state != 'Z') {
      alive = true;
      break;
    }
  }
  closedir(proc);
  return alive;
}

// Gives process group `group` a while to end by itself (a program saves
// after its hang-up), then kills what is left of it.
inline void EndProcessGroup(int group, std::chrono::milliseconds grace = std::chrono::milliseconds(10000)) {
  WaitUntil([&] { return !GroupAlive(group); }, grace);
  kill(-group, SIGKILL);
}

class Tmux {
 public:
  // Every server gets a socket of its own: one that is shutting down must
  // never be mistaken for the next.
  explicit Tmux(const std::string& name)
      : socket_("quillpad-e2e-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(NextServer())) {}
  // Everything the pane ran ends, then the server goes. The pane's shell
  // leads the pane's process group, which the programs share; they get a
  // SIGHUP, as from a terminal that goes away, but sent to the group
  // rather than by hanging the terminal up: a hang-up also sends SIGCONT,
  // and a SIGCONT that meets a program in its exit under LeakSanitizer
  // cancels the SIGSTOP the leak checker stops it with, so that the
  // checker waits for ever and the program spins waiting for the checker.
  ~Tmux() {
    if (panePid_ > 0) {
      kill(-panePid_, SIGHUP);
      EndProcessGroup(panePid_);
    }
    Shell(Base() + " kill-server 2>/dev/null");
  }

  // Starts command in a new 80 x 25 session in folder dir with the
  // environment assignments env ("HOME=/x TERM=screen"); the user's print
  // settings are left out (a test that prints names its server and queue).
  void Start(const std::string& command, const std::string& dir, const std::string& env) {
    // The options are set before the program starts, so that a program that
    // ends at once still leaves its pane (and what it printed) behind.
    Shell(Base() + " -f /dev/null start-server \\; set-option -g escape-time 10 \\; set-option -g "
          "remain-on-exit on \\; set-option -g status off \\; new-session -d -s t -x 80 -y 25 -c " +
          Quote(dir) + " " +
          // The shell says when the program has ended; a dead pane can lose
          // the last bytes a program wrote just before it ended.
          Quote("env " + std::string(kWithoutPrintSettings) + " " + env + " " + command + "; printf '\\n[exited %d]\\n' $?; exec sleep 600"));
    Shell(Base() + " resize-window -t t -x 80 -y 25 2>/dev/null");
    panePid_ = PanePid();
  }
  // tmux key names: "5", "Enter", "Escape", "F1", "S-F4", "C-F10", "Up", "BSpace".
  void Send(const std::vector<std::string>& keys) {
    std::string command = Base() + " send-keys -t t";
    for (const std::string& key : keys) command += " " + Quote(key);
    Shell(command);
  }
  // Literal text, character by character.
  void Type(const std::string& text) { Shell(Base() + " send-keys -t t -l " + Quote(text)); }
  void Resize(int columns, int rows) {
    Shell(Base() + " resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  // The screen as text, one line per row (trailing blanks dropped by tmux).
  std::string Text() { return Shell(Base() + " capture-pane -p -t t"); }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines = LinesOf(Text());
    while (lines.size() < 25) lines.emplace_back();
    return lines;
  }
  // The screen as text with the rows that a long line wrapped onto joined.
  std::string JoinedText() { return Shell(Base() + " capture-pane -p -J -t t"); }
  // The screen with colours: rows of cells parsed from capture-pane -e.
  std::vector<std::vector<TermCell>> Cells();
  // True once the program has ended (the shell around it said so).
  bool PaneDead() { return Text().find("[exited ") != std::string::npos; }
  int PanePid() { return std::atoi(Shell(Base() + " display -p -t t '#{pane_pid}'").c_str()); }
  // A tmux format expanded for the pane ("#{alternate_on} #{cursor_flag}").
  std::string Display(const std::string& format) { return Shell(Base() + " display -p -t t " + Quote(format)); }
  void KillSession() { Shell(Base() + " kill-session -t t"); }

  // Waits until condition holds on the screen text, at most timeout.
  bool WaitFor(const std::function<bool(const std::string&)>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    return WaitUntil([&] { return condition(Text()); }, timeout);
  }
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    return WaitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
  }
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    return WaitUntil([this] { return PaneDead(); }, timeout);
  }

 private:
  static int NextServer() {
    static int count = 0;
    return ++count;
  }
  std::string Base() const { return "tmux -L " + socket_; }
  std::string socket_;
  int panePid_ = 0;
};

// Applies one SGR parameter list to the pen.
inline void ApplySgr(const std::string& params, TermCell& pen) {
  std::vector<int> codes;
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t end = params.find_first_of(";:", start);
    if (end == std::string::npos) end = params.size();
    codes.push_back(end > start ? std::atoi(params.substr(start, end - start).c_str()) : 0);
    start = end + 1;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int c = codes[i];
    if (c == 0) pen = TermCell{};
    else if (c == 1) pen.bold = true;
    else if (c == 5) pen.blink = true;
    else if (c == 22) pen.bold = false;
    else if (c == 25) pen.blink = false;
    else if (c >= 30 && c <= 37) pen.fg = c - 30;
    else if (c == 39) pen.fg = -1;
    else if (c >= 40 && c <= 47) pen.bg = c - 40;
    else if (c == 49) pen.bg = -1;
    else if (c >= 90 && c <= 97) pen.fg = c - 90 + 8;
    else if (c >= 100 && c <= 107) pen.bg = c - 100 + 8;
    else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? pen.fg : pen.bg) = codes[i + 2];
      i += 2;
    }
  }
}

inline std::vector<std::vector<TermCell>> Tmux::Cells() {
  std::string text = Shell(Base() + " capture-pane -p -e -t t");
  std::vector<std::vector<TermCell>> rows(1);
  TermCell pen;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') ApplySgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      TermCell cell = pen;
      cell.glyph = text.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  rows.resize(25);
  for (auto& row : rows) {
    // tmux leaves out trailing default blanks: fill them in.
    while (row.size() < 80) row.push_back(TermCell{});
  }
  return rows;
}

}  // namespace quillpad::e2e

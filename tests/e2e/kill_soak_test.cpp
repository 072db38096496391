// kill -9 at random moments: while keys come, during the save at Esc and
// at F1, while the help viewer shows and while it hands back. After every
// kill CALC.DAT and CALC.RCV must each be whole, and the state the next
// start takes (the recovery file when there is one, else CALC.DAT) must be
// one the calculator really had: not older than the last completed save,
// not older than the state the killed run started from, and at most about
// a second of keys behind. The next start must then show that state and
// leave no temporary file of a dead run. The same holds for the files as
// they are at any moment while the calculator runs: they are looked at
// every 200 ms of typing too.
//
// QUILLPAD_SOAK_KILLS sets the number of kills (default 500).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/Pty.h"
#include "tests/e2e/PtyFixture.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Seconds by which the recovery file may lag the keys: the calculator
// writes it at most once a second, so keys older than a second must be in
// it; 0.3 s more is allowed for scheduling on a loaded machine.
constexpr double AllowedLagSeconds = 1.0 + 0.3;
constexpr auto ScreenTimeout = std::chrono::seconds(5);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Bytes made readable: CR, LF and escapes shown, each line on a line.
std::string Visible(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    text += c == '\r'               ? "\\r"
            : c == '\n'             ? "\\n\n"
            : c == 0x1b             ? "\\e"
            : c < 0x20 || c == 0x7f ? hex
                                    : std::string(1, c);
  }
  return text;
}

// CALC.DAT or CALC.RCV as found on disk, checked for being whole.
struct StateFile {
  bool present = false;
  bool empty = false;  // CALC.DAT as installed, before any save
  std::string bytes;
  std::string fault;         // empty when the file is whole
  long writer = 0;           // CALC.RCV: the process named in its header
  long memory = 0;           // M
  std::vector<long> stores;  // the numbers of the tape's "<n>  M" lines, oldest first
};

// Whole means: (CALC.RCV) the header "QUILLPAD RECOVERY <pid>", then the
// eight numbers (delay and constants 0, as the soak never changes them; M a
// whole number), then at most 180 tape lines in double quotes, every line
// ended by CR LF and nothing after. The tape must also agree with M: the
// soak only ever stores numbers counting up, so the store lines count up
// and the newest is M.
StateFile ReadStateFile(const fs::path& path, bool recovery) {
  StateFile file;
  std::error_code error;
  if (!fs::exists(path, error)) return file;
  file.present = true;
  file.bytes = ReadFile(path);
  if (!recovery && file.bytes.empty()) {
    file.empty = true;
    return file;
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.bytes.size();) {
    const std::size_t end = file.bytes.find("\r\n", at);
    if (end == std::string::npos) {
      file.fault = "the last line is not ended by CR LF";
      return file;
    }
    lines.push_back(file.bytes.substr(at, end - at));
    if (lines.back().find_first_of("\r\n") != std::string::npos) {
      file.fault = "a bare CR or LF in line " + std::to_string(lines.size());
      return file;
    }
    at = end + 2;
  }
  std::size_t next = 0;
  if (recovery) {
    const std::string header = "QUILLPAD RECOVERY ";
    if (lines.empty() || lines[0].rfind(header, 0) != 0 || lines[0].size() == header.size() ||
        lines[0].find_first_not_of("0123456789", header.size()) != std::string::npos) {
      file.fault = "no header \"QUILLPAD RECOVERY <pid>\"";
      return file;
    }
    file.writer = std::atol(lines[0].c_str() + header.size());
    next = 1;
  }
  if (lines.size() < next + 8) {
    file.fault = "fewer than 8 number lines";
    return file;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string& number = lines[next + i];
    if (i == 1) {
      if (number.empty() || number.size() > 9 ||
          number.find_first_not_of("0123456789") != std::string::npos) {
        file.fault = "M is not a whole number: \"" + number + "\"";
        return file;
      }
      file.memory = std::atol(number.c_str());
    } else if (number != "0") {
      file.fault = "number line " + std::to_string(i + 1) + " is \"" + number + "\", not 0";
      return file;
    }
  }
  next += 8;
  if (lines.size() - next > 180) {
    file.fault = "more than 180 tape lines";
    return file;
  }
  for (std::size_t i = next; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 2 || line.size() > 22 || line.front() != '"' || line.back() != '"' ||
        line.find('"', 1) != line.size() - 1) {
      file.fault =
          "tape line " + std::to_string(i - next + 1) + " is not 20 characters at most in double quotes";
      return file;
    }
    std::string text = line.substr(1, line.size() - 2);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty() || text == "Tape Recovered **") continue;
    const std::size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || text.substr(digits) != "  M") {
      file.fault = "tape line " + std::to_string(i - next + 1) + " is not one the soak makes";
      return file;
    }
    const long stored = std::atol(text.c_str());
    if (!file.stores.empty() && stored <= file.stores.back()) {
      file.fault = "the tape's stores do not count up (" + std::to_string(stored) + " after " +
                   std::to_string(file.stores.back()) + ")";
      return file;
    }
    file.stores.push_back(stored);
  }
  if (!file.stores.empty() && file.stores.back() != file.memory) {
    file.fault = "M is " + std::to_string(file.memory) + " but the newest store on the tape is " +
                 std::to_string(file.stores.back());
  }
  return file;
}

// The value the first drawing of the M box shows ("M = " then, past
// colour changes and blanks, the number); nothing while it is not all there.
std::optional<long> ShownMemory(const std::string& output, std::size_t from) {
  const std::size_t at = output.find("M = ", from);
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + 4;
  while (i < output.size()) {
    if (output[i] == ' ') {
      ++i;
    } else if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      i += 2;
      while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7e)) ++i;
      ++i;
    } else {
      break;
    }
  }
  const std::size_t end = output.find_first_not_of("0123456789", i);
  if (end == i || end == std::string::npos) return std::nullopt;
  return std::atol(output.c_str() + i);
}

// Where a kill hit.
enum class Moment { Work, Save, Help };

class KillSoak : public CalculatorOnPty {
 protected:
  KillSoak() : CalculatorOnPty("soak") {}
  void SetUp() override {
    CalculatorOnPty::SetUp();
    const char* kills = std::getenv("QUILLPAD_SOAK_KILLS");
    wanted = kills != nullptr && std::atoi(kills) > 0 ? std::atoi(kills) : 500;
    random.seed(std::random_device{}());
  }
  void TearDown() override {
    program.reset();  // kills and reaps a program still running
    CalculatorOnPty::TearDown();
  }

  // --- the program --------------------------------------------------------

  bool Start() {
    program = CalculatorOnPty::Start();
    if (!program->Started()) return Fail("forkpty failed");
    pids.insert(program->Pid());
    firstOfRun = sent + 1;
    Log("start, pid " + std::to_string(program->Pid()) +
        (expectRecovery ? ", CALC.RCV to be taken" : ", CALC.DAT to be taken") + ", M " +
        std::to_string(expectedMemory));
    if (!MainScreen(0)) return false;
    if (expectRecovery) {
      if (!program->WaitForOutput("Tape Recovered", 0, ScreenTimeout)) {
        return Fail("the start took no recovery file: \"Tape Recovered\" not shown", true);
      }
      ++recoveries;
    }
    // The start has removed the temporary files of dead runs; only this
    // run may be writing one now.
    for (const auto& entry : fs::directory_iterator(calc)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".CALC.", 0) != 0 || !name.ends_with(".TMP")) continue;
      const std::size_t dot = name.find('.', 6);
      if (dot == std::string::npos || std::atol(name.c_str() + dot + 1) != program->Pid()) {
        return Fail("the start left the temporary file " + name);
      }
    }
    return true;
  }

  // Waits for the calculator's main screen drawn after byte offset from, and
  // checks that it shows the expected M.
  bool MainScreen(std::size_t from) {
    if (!program->WaitForOutput("Quit", from, ScreenTimeout) ||
        !program->WaitForOutput("QUILLPAD  1.3", from, ScreenTimeout)) {
      return Fail("no main screen within 5 s", true);
    }
    program->Pump(ScreenTimeout, [&] { return ShownMemory(program->Output(), from).has_value(); });
    const std::optional<long> shown = ShownMemory(program->Output(), from);
    if (shown != expectedMemory) {
      return Fail("the main screen shows M = " + (shown ? std::to_string(*shown) : "(nothing)") + ", not " +
                      std::to_string(expectedMemory),
                  true);
    }
    Log("main screen");
    return true;
  }

  // Types "<n>M" groups with n counting up, 0-40 ms apart, for about length.
  // Every 200 ms the files are also checked while the calculator runs, as
  // a kill at that moment would leave them.
  bool Type(Clock::duration length) {
    const Clock::time_point end = Clock::now() + length;
    const long first = sent + 1;
    Clock::time_point nextLook = Clock::now() + milliseconds(200);
    auto logTyped = [&] {
      if (sent >= first) Log("typed " + std::to_string(first) + "M .. " + std::to_string(sent) + "M");
    };
    while (Clock::now() < end) {
      const std::string group = std::to_string(sent + 1) + "M";
      if (!program->Send(group)) return Fail("the terminal took no more keys", true);
      sentAt.push_back(Clock::now());
      ++sent;
      program->Pump(milliseconds(std::uniform_int_distribution<int>(0, 40)(random)));
      if (program->Ended()) return Fail("the program ended by itself", true);
      if (Clock::now() >= nextLook) {
        nextLook = Clock::now() + milliseconds(200);
        ++looks;
        StateFile dat, rcv;
        if (!CheckFiles(Clock::now(), "a look while the calculator runs", dat, rcv)) {
          logTyped();
          return false;
        }
      }
    }
    logTyped();
    return true;
  }

  // Sends a save key (Esc or F1).
  bool SendSaveKey(const std::string& name, const std::string& bytes) {
    saveSentAt = Clock::now();
    saveInFlight = true;
    saveKey = name;
    Log(name);
    return program->Send(bytes) || Fail("the terminal took no " + name, true);
  }

  // Waits a random part of window, as a kill during something that takes
  // about that long.
  void WaitRandomly(double window) {
    const double wait = std::uniform_real_distribution<double>(0, window)(random);
    program->Pump(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait)));
  }

  // --- the checks ---------------------------------------------------------

  // A save has completed (the program ended after Esc, or the help viewer
  // shows after F1): CALC.DAT holds every key, and CALC.RCV is gone.
  bool SaveCompleted(const char* how) {
    const StateFile dat = ReadStateFile(calc / "CALC.DAT", false);
    const StateFile rcv = ReadStateFile(calc / "CALC.RCV", true);
    Log(std::string("save completed (") + how + ")");
    if (!dat.fault.empty()) return Fail("CALC.DAT after a completed save: " + dat.fault, false, &dat, &rcv);
    if (dat.empty || dat.memory != sent) {
      return Fail("CALC.DAT after a completed save holds M " + std::to_string(dat.memory) +
                      ", not the last key's " + std::to_string(sent),
                  false, &dat, &rcv);
    }
    if (rcv.present) return Fail("CALC.RCV is still there after a completed save", false, &dat, &rcv);
    savedMemory = sent;
    datSeen = dat.bytes;
    saveInFlight = false;
    expectRecovery = false;
    expectedMemory = takenMemory = sent;
    ++saves;
    return true;
  }

  // SIGKILL, then the files are checked as the next start will find them.
  bool KillAndCheck(Moment moment) {
    const Clock::time_point killedAt = Clock::now();
    if (!program->Kill()) {
      const int status = program->Status();
      // The save at Esc may have ended the program before the kill came.
      if (moment == Moment::Save && saveKey == "Esc" && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return SaveCompleted("before the kill");
      }
      return Fail("the program had ended by itself (wait status " + std::to_string(status) + ")", true);
    }
    ++kills;
    if (moment == Moment::Save) ++killsInSave;
    if (moment == Moment::Help) ++killsInHelp;
    Log("kill -9");

    StateFile dat, rcv;
    if (!CheckFiles(killedAt, "the kill", dat, rcv)) return false;
    for (const auto& entry : fs::directory_iterator(calc)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".CALC.", 0) == 0 && name.ends_with(".TMP")) {
        ++killsLeavingTemporary;
        break;
      }
    }
    expectRecovery = rcv.present;
    expectedMemory = takenMemory = (rcv.present ? rcv : dat).memory;
    datSeen = dat.bytes;
    saveInFlight = false;
    events.clear();
    iterationStart = Clock::now();
    return true;
  }

  // Reads CALC.DAT and CALC.RCV and checks them as a start at moment at
  // would find them: each whole, and the state taken (the recovery file's
  // when there is one, else CALC.DAT's) one the calculator had, not older
  // than the last completed save nor than the state the running (or
  // killed) program started from, and missing no key of it older than
  // AllowedLagSeconds. The files are read after moment at, so they can
  // only be newer than they were then.
  bool CheckFiles(Clock::time_point at, const char* moment, StateFile& dat, StateFile& rcv) {
    dat = ReadStateFile(calc / "CALC.DAT", false);
    rcv = ReadStateFile(calc / "CALC.RCV", true);
    auto fail = [&](const std::string& why) { return Fail(why + " (at " + moment + ")", false, &dat, &rcv); };
    if (!dat.present) return fail("CALC.DAT is gone");
    if (!dat.fault.empty()) return fail("CALC.DAT is not whole: " + dat.fault);
    if (rcv.present && !rcv.fault.empty()) return fail("CALC.RCV is not whole: " + rcv.fault);
    if (rcv.present && !pids.contains(rcv.writer)) {
      return fail("CALC.RCV names process " + std::to_string(rcv.writer) + ", which the soak never started");
    }
    if (dat.empty && saves > 0) return fail("CALC.DAT is empty after a completed save");
    // CALC.DAT changes only in a save.
    if (!saveInFlight && dat.bytes != datSeen) return fail("CALC.DAT changed without a save");
    if (dat.memory < savedMemory) return fail("CALC.DAT is older than the last completed save");
    // Every save writes the recovery file with its final state first.
    if (rcv.present && rcv.memory < dat.memory) return fail("CALC.RCV is older than CALC.DAT");

    const long memory = (rcv.present ? rcv : dat).memory;
    if (memory > sent) return fail("M " + std::to_string(memory) + " was never typed");
    if (memory < savedMemory) {
      return fail("M " + std::to_string(memory) + " is older than the last completed save's " +
                  std::to_string(savedMemory));
    }
    if (memory < takenMemory) {
      return fail("M " + std::to_string(memory) + " is older than the " + std::to_string(takenMemory) +
                  " the program started from");
    }
    // The oldest key of this program that a start would not have.
    const long lost = std::max(memory + 1, firstOfRun);
    const long lagKeys = sent - lost + 1;
    const double lag = lost <= sent ? Seconds(at - sentAt[lost - 1]) : 0.0;
    if (lag > AllowedLagSeconds) {
      return fail("a start would lose " + std::to_string(lagKeys) + " keys, the oldest (" +
                  std::to_string(lost) + "M) typed " + std::to_string(lag) + " s before");
    }
    maxLagKeys = std::max(maxLagKeys, lagKeys);
    maxLagSeconds = std::max(maxLagSeconds, lag);
    return true;
  }

  // --- the report ---------------------------------------------------------

  void Log(const std::string& event) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%+8.3f s  ", Seconds(Clock::now() - iterationStart));
    events.push_back(stamp + event);
  }
  bool Fail(const std::string& why, bool withOutput = false, const StateFile* dat = nullptr,
            const StateFile* rcv = nullptr) {
    std::ostringstream text;
    text << "kill " << kills + 1 << " of " << wanted << ": " << why << "\n";
    text << "last key sent " << sent << "M; last completed save M " << savedMemory
         << "; the killed run started from M " << takenMemory << "\n";
    auto show = [&](const char* name, const StateFile* given, bool recovery) {
      const StateFile file = given != nullptr ? *given : ReadStateFile(calc / name, recovery);
      text << "--- " << name << (file.present ? "" : " (not there)") << "\n" << Visible(file.bytes) << "\n";
    };
    show("CALC.DAT", dat, false);
    show("CALC.RCV", rcv, true);
    text << "--- events since the last kill\n";
    for (const std::string& event : events) text << event << "\n";
    if (withOutput && program) {
      const std::string& output = program->Output();
      text << "--- the program's last output\n"
           << Visible(output.substr(output.size() - std::min<std::size_t>(output.size(), 2000))) << "\n";
    }
    failure = text.str();
    return false;
  }

  // --- the soak -----------------------------------------------------------

  // How long to type before the next end: mostly a moment, sometimes up to
  // a second, and sometimes well over a second (then a kill follows, to see
  // the recovery file keep up through its first and second rewrite).
  Clock::duration TypingTime(bool& longRun) {
    const double pick = std::uniform_real_distribution<double>(0, 1)(random);
    longRun = pick >= 0.98;
    const double seconds = longRun        ? std::uniform_real_distribution<double>(1.3, 2.6)(random)
                           : pick >= 0.90 ? std::uniform_real_distribution<double>(0.1, 0.4)(random)
                                          : std::uniform_real_distribution<double>(0, 0.05)(random);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // One run of the calculator, from a start to the kill or to the end at Esc.
  bool Run() {
    if (!Start()) return false;
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    for (;;) {
      bool longRun = false;
      if (!Type(TypingTime(longRun))) return false;
      const double pick = std::uniform_real_distribution<double>(0, 1)(random);
      if (longRun || pick < 0.55) return KillAndCheck(Moment::Work);
      if (pick < 0.75) {
        if (!SendSaveKey("Esc", "\x1b")) return false;
        if (chance(0.6)) {
          WaitRandomly(escSaveTime * 1.2);
          return KillAndCheck(Moment::Save);
        }
        if (!program->WaitForEnd(ScreenTimeout))
          return Fail("the program did not end within 5 s of Esc", true);
        escSaveTime = 0.8 * escSaveTime + 0.2 * Seconds(Clock::now() - saveSentAt);
        const int status = program->Status();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          return Fail("Esc ended the program with wait status " + std::to_string(status), true);
        }
        return SaveCompleted("Esc");
      }
      const std::size_t before = program->Output().size();
      if (!SendSaveKey("F1", "\x1bOP")) return false;
      if (chance(0.35)) {
        WaitRandomly(f1SaveTime * 1.2);
        return KillAndCheck(Moment::Save);
      }
      if (!program->WaitForOutput("HELP INDEX", before, ScreenTimeout)) {
        return Fail("no help viewer within 5 s of F1", true);
      }
      f1SaveTime = 0.8 * f1SaveTime + 0.2 * Seconds(Clock::now() - saveSentAt);
      if (!SaveCompleted("F1")) return false;
      if (chance(0.5)) {
        WaitRandomly(0.1);
        return KillAndCheck(Moment::Help);
      }
      // The calculator the help viewer starts again reads the next keys
      // afresh, so they need no pause after this Esc.
      const std::size_t inHelp = program->Output().size();
      Log("Esc in the help viewer");
      if (!program->Send("\x1b")) return Fail("the terminal took no Esc", true);
      if (chance(0.2)) {
        WaitRandomly(backTime * 1.2);
        return KillAndCheck(Moment::Help);
      }
      const Clock::time_point escAt = Clock::now();
      if (!MainScreen(inHelp)) return false;
      backTime = 0.8 * backTime + 0.2 * Seconds(Clock::now() - escAt);
    }
  }

  int wanted = 500;
  std::mt19937_64 random;
  std::unique_ptr<PtyProgram> program;
  std::set<long> pids;  // every program the soak started
  std::string failure;
  std::vector<std::string> events;
  Clock::time_point iterationStart = Clock::now();

  long sent = 0;                          // the last n typed
  std::vector<Clock::time_point> sentAt;  // when "<n>M" was typed, n = 1, 2, ...
  long firstOfRun = 1;                    // the first n typed to the running program
  long savedMemory = 0;                   // M of the last completed save
  long takenMemory = 0;                   // M of the state the running program started from
  long expectedMemory = 0;                // M the next main screen must show
  bool expectRecovery = false;            // the next start must take CALC.RCV
  std::string datSeen;                    // CALC.DAT as last seen
  bool saveInFlight = false;              // Esc or F1 sent, the save not yet seen complete
  std::string saveKey;                    // the save key sent last
  Clock::time_point saveSentAt;
  // Typical times from Esc to the end, from F1 to the help viewer and from
  // Esc in the help viewer to the main screen: the windows kills aim into.
  double escSaveTime = 0.04, f1SaveTime = 0.02, backTime = 0.02;

  int kills = 0, killsInSave = 0, killsInHelp = 0, killsLeavingTemporary = 0, recoveries = 0, saves = 0,
      looks = 0;
  long maxLagKeys = 0;
  double maxLagSeconds = 0;
};

TEST_F(KillSoak, EveryKillLeavesAWholeStateAtMostASecondBehind) {
  const Clock::time_point began = Clock::now();
  while (kills < wanted) {
    const bool ok = Run();
    program.reset();
    ASSERT_TRUE(ok) << failure;
  }
  // The state of the last kill is taken at one more start.
  ASSERT_TRUE(Start()) << failure;
  program.reset();

  const double took = Seconds(Clock::now() - began);
  std::cout << "kill soak: " << kills << " kills, " << killsInSave << " during a save, " << killsInHelp
            << " in the help viewer or its hand-back, " << killsLeavingTemporary << " left a temporary file; "
            << recoveries << " recoveries taken; " << saves << " completed saves; " << sent
            << " \"<n>M\" typed; " << looks << " looks while running; largest lag " << maxLagKeys << " keys, "
            << maxLagSeconds << " s; " << took << " s\n";
  RecordProperty("kills", kills);
  RecordProperty("kills_during_save", killsInSave);
  RecordProperty("kills_in_help", killsInHelp);
  RecordProperty("recoveries", recoveries);
  RecordProperty("largest_lag_keys", static_cast<int>(maxLagKeys));
  RecordProperty("largest_lag_ms", static_cast<int>(maxLagSeconds * 1000));
}

}  // namespace
}  // namespace quillpad::e2e

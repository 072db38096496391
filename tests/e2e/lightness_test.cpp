// The running calculator as the system sees it: what it maps and holds
// before anything is printed, and a banner that shows the wall clock's
// second as soon as that second has begun.
#include <sys/time.h>

#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

// Limits for a started calculator with a full tape, before any print: the
// shared objects it maps (the C and C++ runtimes, the loader and ncursesw
// come to 7) and the memory it holds. The sanitizer runtime maps libraries
// and shadow memory of its own, so the limits hold for the normal build only.
constexpr int MaxSharedObjects = 10;
constexpr long MaxResidentKilobytes = 6 * 1024;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif

// CALC.DAT with a tape of 179 lines, the most a start keeps.
std::string FullTape() {
  std::string text = EmptyFile;
  for (int i = 1; i <= 179; ++i) text += "\"" + std::to_string(i) + ".25  +\"\r\n";
  return text;
}

class Lightness : public Terminal {
 protected:
  // Starts the calculator with a CUPS server that is not there, so that F3
  // meets a printer that cannot be reached, and returns its process id.
  int StartWithoutPrinter() {
    tmux = std::make_unique<Tmux>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmux->Start((calc / "QUILLPAD.EXE").string(), home.string(),
                "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8 CUPS_SERVER=" +
                    (home / "no-cups.sock").string());
    if (!MainScreenShown()) return 0;
    return std::atoi(Shell("pgrep -P " + std::to_string(tmux->PanePid()) + " -x QUILLPAD.EXE").c_str());
  }
  // The distinct shared objects in the process's memory map.
  static std::set<std::string> SharedObjects(int pid) {
    std::set<std::string> names;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
      const std::size_t path = line.find('/');
      if (path == std::string::npos) continue;
      const std::string file = line.substr(path);
      // "libc.so.6", "ld-linux-x86-64.so.2", "libfoo.so".
      const std::string name = file.substr(file.rfind('/') + 1);
      const std::size_t so = name.find(".so");
      if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) names.insert(file);
    }
    return names;
  }
  static bool MapsCups(const std::set<std::string>& objects) {
    for (const std::string& name : objects) {
      if (name.find("/libcups.so") != std::string::npos) return true;
    }
    return false;
  }
  static long ResidentKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
  }
  static std::string Listed(const std::set<std::string>& objects) {
    std::string text;
    for (const std::string& name : objects) text += name + "\n";
    return text;
  }
};

TEST_F(Lightness, NoCupsIsMappedBeforeTheFirstPrintAndTheProgramStaysSmall) {
  WriteCalcDat(FullTape());
  const int pid = StartWithoutPrinter();
  ASSERT_GT(pid, 0) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("179.25  +")) << tmux->Text();

  const std::set<std::string> objects = SharedObjects(pid);
  EXPECT_FALSE(MapsCups(objects)) << Listed(objects);
  if (!SanitizerBuild) {
    EXPECT_LE(static_cast<int>(objects.size()), MaxSharedObjects) << Listed(objects);
    const long resident = ResidentKilobytes(pid);
    EXPECT_GT(resident, 0);
    EXPECT_LE(resident, MaxResidentKilobytes);
  }

  // The first print loads libcups; without a server it is the printer dialog.
  tmux->Send({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Printer is not responding")) << tmux->Text();
  EXPECT_TRUE(MapsCups(SharedObjects(pid))) << Listed(SharedObjects(pid));
}

// The seconds of the banner's time ("hh:mm:ss am" on row 25), or -1.
int BannerSecond(Tmux& tmux) {
  const std::string row = tmux.Lines()[24];
  for (const char* suffix : {" am", " pm"}) {
    const std::size_t at = row.rfind(suffix);
    if (at == std::string::npos || at < 3 || row[at - 3] != ':') continue;
    const char tens = row[at - 2], units = row[at - 1];
    if (tens >= '0' && tens <= '5' && units >= '0' && units <= '9') return (tens - '0') * 10 + (units - '0');
  }
  return -1;
}

int WallSecond() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<int>(now.tv_sec % 60);
}

// Right after the banner changes, it shows the second the wall clock is in:
// read between a look at the clock before and one after the pane is read
// (the second may change in between), never the second before.
TEST_F(Lightness, AfterATickTheBannerShowsTheWallClocksSecond) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  for (int tick = 0; tick < 3; ++tick) {
    const int shown = BannerSecond(*tmux);
    ASSERT_GE(shown, 0) << tmux->Text();
    ASSERT_TRUE(tmux->WaitFor([&](const std::string&) { return BannerSecond(*tmux) != shown; },
                              std::chrono::milliseconds(3000)))
        << "the banner stood still: " << tmux->Lines()[24];
    const int before = WallSecond();
    const int banner = BannerSecond(*tmux);
    const int after = WallSecond();
    EXPECT_TRUE(banner == before || banner == after)
        << "banner second " << banner << ", wall clock " << before << " to " << after;
  }
}

}  // namespace
}  // namespace quillpad::e2e

// The phases of drawn blinking on the monotonic clock, and the console
// drivers read from sysfs.
#include "terminal/BlinkClock.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace quillpad {

namespace {

double PhaseNumber(double seconds) { return std::floor(seconds / BlinkPhaseSeconds); }

}  // namespace

bool BlinkShownAt(double seconds) { return std::fmod(PhaseNumber(seconds), 2.0) == 0.0; }

double BlinkWakeAt(bool blinking, double seconds) {
  if (!blinking) return -1;
  return (PhaseNumber(seconds) + 1) * BlinkPhaseSeconds;
}

bool BlinkShownAsBright(const std::vector<ConsoleDriver>& drivers) {
  bool frameBuffer = false;
  for (const ConsoleDriver& driver : drivers) {
    if (!driver.Bound) continue;
    // The VGA text console (and the MDA one) blinks by itself, whatever
    // else is bound beside it for other terminals.
    if (driver.Name.find("VGA") != std::string::npos || driver.Name.find("MDA") != std::string::npos) return false;
    if (driver.Name.find("frame buffer") != std::string::npos) frameBuffer = true;
  }
  return frameBuffer;
}

std::vector<ConsoleDriver> ConsoleDrivers(const std::string& folder) {
  std::vector<ConsoleDriver> drivers;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::ifstream nameFile(entry.path() / "name");
    std::ifstream bindFile(entry.path() / "bind");
    ConsoleDriver driver;
    if (!std::getline(nameFile, driver.Name)) continue;
    int bound = 0;
    driver.Bound = static_cast<bool>(bindFile >> bound) && bound == 1;
    drivers.push_back(driver);
  }
  return drivers;
}

}  // namespace quillpad

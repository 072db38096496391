// One tape, one calculator: the lock a calculator holds on the folder of its
// CALC.DAT for the whole run. The lock file CALC.LCK names the process that
// holds it; the lock itself passes through the hand-off to the help viewer
// and back, and a process that ends for any reason lets it go.
#pragma once

#include <string>

#include "platform/CalcFolder.h"

namespace quillpad {

struct TapeLock {
  enum class State { Taken, InUse, NotPossible };
  State state = State::Taken;
  long holder = 0;     // InUse: the process that holds the lock (0: not known)
  std::string reason;  // NotPossible: why, in words
};

// Takes the lock on the tape in the Linux folder linuxFolder: a descriptor
// of its lock file that an earlier program of this run handed over counts
// as taken; otherwise the lock file is created or opened and locked (the
// folder itself is locked where no lock file can be made there). The
// descriptor stays open, without close-on-exec, until the process ends.
TapeLock LockTapeFolder(const std::string& linuxFolder);

}  // namespace quillpad

// One tape, one calculator: the lock a calculator holds on the folder of its
// CALC.DAT for the whole run. The lock file CALC.LCK names the process that
// holds it; the lock itself passes through the hand-off to the help viewer
// and back, and a process that ends for any reason lets it go.
#pragma once

#include <string>
#include <string_view>

#include "platform/CalcFolder.h"

namespace quillpad {

struct TapeLock {
  // Taken: this run holds the lock. InUse: another run holds it. Refused:
  // the lock file is a symbolic link or not a regular file, which is never
  // written through. NotPossible: the file system gives no lock here.
  enum class State { Taken, InUse, Refused, NotPossible };
  State state = State::Taken;
  long holder = 0;       // InUse: the process the kernel names as holder (0: not known)
  std::string reason;    // Refused, NotPossible: why, in words
  long namedInFile = 0;  // InUse: the process the lock file's text names (a hint only)
  std::string lockFile;  // the Linux path of the lock file
};

// Takes the lock on the tape in the Linux folder linuxFolder: a descriptor
// of its lock file that an earlier program of this run handed over counts
// as taken; otherwise the lock file is created or opened and locked (the
// folder itself is locked where no lock file can be made there). The lock
// file is never followed: a link (or anything but a regular file) in its
// place is refused and left as it is. The descriptor stays open, without
// close-on-exec, until the process ends.
TapeLock LockTapeFolder(const std::string& linuxFolder);

// The process that holds a flock() lock on the file with that device and
// inode, read from the kernel's table of locks (the text of /proc/locks);
// 0 when the table lists none.
long FlockHolderIn(std::string_view lockTable, unsigned deviceMajor, unsigned deviceMinor,
                   unsigned long inode);

}  // namespace quillpad

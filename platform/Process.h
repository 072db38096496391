// Processes by their number and the tape's lock, by DOS folder: which
// process this is, whether another still runs, and the lock that keeps one
// calculator per tape. SystemProcesses is the real machine's.
#pragma once

#include <string_view>

#include "platform/TapeLock.h"

namespace quillpad {

// True when no process with that number runs (0 and below name none).
bool ProcessGone(long processId);

class Processes {
 public:
  virtual ~Processes() = default;
  // Takes the lock on the tape kept in the folder dosFolder for the rest of
  // the run, the hand-off to the other program and back included. A lock
  // this run already holds counts as taken; a lock left by a process that
  // is gone is taken over.
  virtual TapeLock LockTape(std::string_view dosFolder) = 0;
  // This program's process number (the hand-off keeps it).
  virtual long ProcessId() = 0;
};

class SystemProcesses : public Processes {
 public:
  TapeLock LockTape(std::string_view dosFolder) override;
  long ProcessId() override;
};

}  // namespace quillpad

// Starting the other program of the pair in this one's place, as the
// hand-offs between the calculator and the help viewer do.
#pragma once

#include <string_view>

namespace quillpad {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Ends this program and starts the program file at dosPath in its place.
  // Returns only by throwing: Failure when the start failed.
  virtual void StartProgram(std::string_view dosPath) = 0;
};

}  // namespace quillpad

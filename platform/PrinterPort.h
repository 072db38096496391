// The printer port: where the printer's bytes go, code page 437 text,
// "\r\n" ending a line and "\f" a page.
#pragma once

#include <string_view>

#include "platform/Failure.h"

namespace quillpad {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends bytes to the printer. Failures throw Failure with a printer
  // ErrorKind.
  virtual void Send(std::string_view bytes) = 0;
};

// The printer port while no printer can be reached: every output reports
// the device unavailable (68).
class UnavailablePrinter : public PrinterPort {
 public:
  void Send(std::string_view) override { throw Failure{ErrorKind::DeviceUnavailable}; }
};

}  // namespace quillpad

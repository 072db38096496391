// The printer as the tape's printing sees it: text, the end of a line and
// the end of a page. PortPrinter puts it on a printer port; a test records
// it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/PrinterPort.h"

namespace quillpad {

class Printer {
 public:
  virtual ~Printer() = default;
  // Failures throw the printer ErrorKinds.
  virtual void PrinterWrite(std::string_view text) = 0;
  virtual void PrinterEndLine() = 0;
  virtual void PrinterFormFeed() = 0;
};

// The printer on a printer port: a line ends in CR LF, a page in a form
// feed.
class PortPrinter : public Printer {
 public:
  explicit PortPrinter(std::unique_ptr<PrinterPort> port) : port_(std::move(port)) {}
  void PrinterWrite(std::string_view text) override { port_->Send(text); }
  void PrinterEndLine() override { port_->Send("\r\n"); }
  void PrinterFormFeed() override { port_->Send("\f"); }

 private:
  std::unique_ptr<PrinterPort> port_;
};

}  // namespace quillpad

// The printer port on the system's default CUPS print queue: each page (the
// bytes up to its form feed) becomes one plain-text job, and what CUPS says
// about the queue or the transfer becomes a printer ErrorKind. libcups is
// loaded at the first output, not at start: a calculator that never prints
// never maps it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PrinterPort.h"

namespace quillpad {

// The table of the libcups functions the port calls, filled at its first
// output.
struct CupsCalls;

// The soname of the CUPS library the printer port loads.
inline constexpr const char* CupsLibraryName = "libcups.so.2";

class CupsPrinter : public PrinterPort {
 public:
  // server: a CUPS server as "host", "host:port" or the path of a local
  // socket; empty for the system's own (CUPS_SERVER, client.conf, the local
  // scheduler). library: the soname of the CUPS library. Nothing is loaded
  // and nothing asked of the server before the first output; a library that
  // cannot be loaded, or lacks a function the port uses, makes every output
  // report the device unavailable (68). Loading it leaves the process's
  // signal actions as they were (libcups would ignore SIGPIPE).
  explicit CupsPrinter(std::string server = "", std::string library = CupsLibraryName);
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;
  ~CupsPrinter() override;

  // Adds bytes to the page. The first bytes of a page, each line end, the
  // form feed and any output after a failed one first ask CUPS whether the
  // default queue can print; the form feed then sends the page as one job.
  // A failure throws its printer ErrorKind and leaves the page as it was,
  // so the output can be sent again; a page whose form feed is never sent
  // stays open and goes on with the next output, as on a line printer.
  // A server that has not answered within 3 s in all is not responding
  // (24); after an end request (EndRequested) every output fails at once.
  void Send(std::string_view bytes) override;

 private:
  struct Connection;

  // Loads the library and looks its functions up, once; throws the device
  // unavailable (68) when that fails, and tries again at the next output.
  void LoadLibrary();
  // Throws the ErrorKind that keeps the default queue from printing now.
  void CheckQueue(bool findQueue);
  // Sends one page (code page 437) as a plain-text job to the queue found
  // by CheckQueue.
  void SubmitJob(const std::string& page);
  // Drops the connection after a failure, so the next try connects anew.
  [[noreturn]] void Fail(int kind);

  std::string server_;
  std::string library_;
  std::unique_ptr<CupsCalls> cups_;
  std::unique_ptr<Connection> connection_;
  std::string queueName_;
  std::string queueUri_;
  std::string page_;
  bool afterFailure_ = false;
  // When the current output gives up (steady clock, in seconds).
  double deadline_ = 0;
};

// The ErrorKind that a queue's printer-state (3 idle, 4 processing,
// 5 stopped), printer-is-accepting-jobs and printer-state-reasons stand
// for, or 0 when the queue can print.
int QueueStateKind(int printerState, bool acceptingJobs, const std::vector<std::string>& reasons);

// The ErrorKind for a failed CUPS request, from its IPP status and the
// connection's errno (0 when none; ETIMEDOUT, a server that did not answer
// in time, is a timeout whatever the status); transferFailed when no more
// specific kind applies.
int RequestFailureKind(int ippStatus, int connectionErrno, int transferFailed);

}  // namespace quillpad

// The CUPS printer port: loads libcups at the first output, finds the
// default queue, asks for its state with a fresh Get-Printer-Attributes
// request (the destination's options are a cached copy), and sends each
// finished page as one text/plain job.
#include "platform/CupsPrinter.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "platform/Cp437.h"
#include "platform/EndRequest.h"
#include "platform/Failure.h"

namespace quillpad {

namespace {

// How long one output may take in all (the connection and every answer)
// before the printer counts as not responding.
constexpr double AttemptSeconds = 3.0;
// How long libcups waits for an answer before it asks whether to go on
// (KeepWaiting), so that an end request is served in time.
constexpr double WaitSliceSeconds = 0.25;

constexpr const char* JobTitle = "QUILLPAD tape";

// libcups would otherwise ask for a password on the terminal, under the
// calculator's screen: no password is given, and the request fails.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

double SecondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Asked by libcups after each WaitSliceSeconds without an answer: waits on
// (1) until the attempt's deadline, which data points to, unless the
// program was asked to end.
int KeepWaiting(http_t*, void* data) {
  return !EndRequested() && SecondsNow() < *static_cast<const double*>(data) ? 1 : 0;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The libcups functions the port calls, each typed from its declaration in
// the CUPS headers, so that a signature cannot drift from the library's.
#define QUILLPAD_CUPS_CALLS(X)                                                                                \
  X(httpInitialize) X(cupsSetPasswordCB2) X(cupsServer) X(ippPort) X(cupsEncryption) X(httpConnect2)         \
  X(httpSetTimeout) X(httpGetFd) X(httpClose) X(httpError) X(cupsLastError) X(cupsGetNamedDest)              \
  X(cupsGetOption) X(httpAssembleURIf) X(cupsFreeDests) X(cupsUser) X(ippNewRequest) X(ippAddString)          \
  X(ippAddStrings) X(cupsDoRequest) X(ippDelete) X(ippFindAttribute) X(ippGetInteger) X(ippGetBoolean)       \
  X(ippGetCount) X(ippGetString) X(cupsCreateJob) X(cupsCancelJob2) X(cupsStartDocument)                     \
  X(cupsWriteRequestData) X(cupsFinishDocument)

struct CupsCalls {
#define QUILLPAD_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  QUILLPAD_CUPS_CALLS(QUILLPAD_CUPS_POINTER)
#undef QUILLPAD_CUPS_POINTER
};

// The connection to the server; while it is open, an end request shuts its
// socket down, which ends any wait of libcups on it at once.
struct CupsPrinter::Connection {
  Connection(const CupsCalls& cups, http_t* http) : cups(cups), http(http) { ShutDownOnEndRequest(cups.httpGetFd(http)); }
  ~Connection() {
    ShutDownOnEndRequest(-1);
    cups.httpClose(http);
  }
  const CupsCalls& cups;
  http_t* http;
};

namespace {

// Opens the library and looks every function up; false (nothing kept
// open) when the library is not there or lacks one of them. A library
// that was found stays loaded for the rest of the run: libcups keeps
// per-thread data of its own whose code must not go away.
bool Resolve(const std::string& library, CupsCalls& calls) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  bool complete = true;
#define QUILLPAD_CUPS_LOOKUP(name)                                          \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(handle, #name)); \
  complete = complete && calls.name != nullptr;
  QUILLPAD_CUPS_CALLS(QUILLPAD_CUPS_LOOKUP)
#undef QUILLPAD_CUPS_LOOKUP
  if (!complete) {
    dlclose(handle);
    calls = {};
  }
  return complete;
}

}  // namespace

int QueueStateKind(int printerState, bool acceptingJobs, const std::vector<std::string>& reasons) {
  // The more specific reasons first: a queue that CUPS stopped because the
  // printer ran out of paper is out of paper, not merely stopped.
  for (const std::string& reason : reasons) {
    if (StartsWith(reason, "media-empty") || StartsWith(reason, "media-needed")) return ErrorKind::OutOfPaper;
  }
  for (const std::string& reason : reasons) {
    if (StartsWith(reason, "offline") || StartsWith(reason, "timed-out")) return ErrorKind::DeviceTimeout;
  }
  if (printerState == IPP_PSTATE_STOPPED || !acceptingJobs) return ErrorKind::DeviceFault;
  return 0;
}

int RequestFailureKind(int ippStatus, int connectionErrno, int transferFailed) {
  // A server that did not answer in time gave no status: libcups makes one
  // up (0x0406 "No default destination" for a default that never came).
  if (connectionErrno == ETIMEDOUT) return ErrorKind::DeviceTimeout;
  switch (ippStatus) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_CUPS_PKI:
      return ErrorKind::PermissionDenied;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return ErrorKind::DeviceUnavailable;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_DEVICE:
      return ErrorKind::DeviceFault;
    case IPP_STATUS_ERROR_TIMEOUT:
    case IPP_STATUS_ERROR_TEMPORARY:
    case IPP_STATUS_ERROR_BUSY:
      return ErrorKind::DeviceTimeout;
    default:
      break;
  }
  switch (connectionErrno) {
    case ECONNREFUSED:
    case ENOENT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
      return ErrorKind::DeviceUnavailable;
    default:
      return transferFailed;
  }
}

CupsPrinter::CupsPrinter(std::string server, std::string library)
    : server_(std::move(server)), library_(std::move(library)) {}

CupsPrinter::~CupsPrinter() = default;

void CupsPrinter::LoadLibrary() {
  if (cups_) return;
  // libcups's set-up ignores SIGPIPE, which would keep another process's
  // SIGPIPE from asking this program to end: the action from before is put
  // back. SIGPIPE is held back meanwhile, so that none sent in between is
  // lost to the ignoring.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t maskBefore;
  sigprocmask(SIG_BLOCK, &pipe, &maskBefore);
  struct sigaction pipeBefore {};
  sigaction(SIGPIPE, nullptr, &pipeBefore);

  auto calls = std::make_unique<CupsCalls>();
  const bool loaded = Resolve(library_, *calls);
  if (loaded) {
    calls->httpInitialize();
    calls->cupsSetPasswordCB2(NoPassword, nullptr);
  }

  sigaction(SIGPIPE, &pipeBefore, nullptr);
  sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
  // No CUPS on this machine: to the user a printer that cannot be reached.
  if (!loaded) throw Failure{ErrorKind::DeviceUnavailable};
  cups_ = std::move(calls);
}

void CupsPrinter::Fail(int kind) {
  connection_.reset();
  throw Failure{kind};
}

void CupsPrinter::CheckQueue(bool findQueue) {
  const CupsCalls& cups = *cups_;
  if (!connection_) {
    std::string host = server_.empty() ? cups.cupsServer() : server_;
    int port = cups.ippPort();
    // "host:port", as CUPS writes it; a socket path has no port.
    const std::size_t colon = host.rfind(':');
    if (!server_.empty() && host.front() != '/' && colon != std::string::npos && colon + 1 < host.size() &&
        host.find(']', colon) == std::string::npos) {
      port = std::atoi(host.c_str() + colon + 1);
      host.resize(colon);
    }
    const int connectMs = std::max(1, static_cast<int>((deadline_ - SecondsNow()) * 1000.0));
    http_t* http = cups.httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cups.cupsEncryption(), 1, connectMs,
                                EndRequestFlag());
    if (http == nullptr) {
      const bool timedOut = errno == ETIMEDOUT || EndRequested();
      throw Failure{timedOut ? ErrorKind::DeviceTimeout : ErrorKind::DeviceUnavailable};
    }
    cups.httpSetTimeout(http, WaitSliceSeconds, KeepWaiting, &deadline_);
    connection_ = std::make_unique<Connection>(cups, http);
    findQueue = true;
  }
  http_t* http = connection_->http;

  if (findQueue || queueName_.empty()) {
    cups_dest_t* dest = cups.cupsGetNamedDest(http, nullptr, nullptr);
    if (dest == nullptr) {
      // No default queue, or no server that could name one.
      Fail(RequestFailureKind(cups.cupsLastError(), cups.httpError(http), ErrorKind::DeviceUnavailable));
    }
    queueName_ = dest->name;
    const char* uri = cups.cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    if (uri != nullptr) {
      queueUri_ = uri;
    } else {
      char assembled[HTTP_MAX_URI];
      cups.httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr, "localhost", 0,
                       "/printers/%s", dest->name);
      queueUri_ = assembled;
    }
    cups.cupsFreeDests(1, dest);
  }

  static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri_.c_str());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(wanted)), nullptr, wanted);
  ipp_t* response = cups.cupsDoRequest(http, request, "/");
  if (response == nullptr || cups.cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    cups.ippDelete(response);
    queueName_.clear();
    Fail(RequestFailureKind(cups.cupsLastError(), cups.httpError(http), ErrorKind::DeviceIOError));
  }
  int state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::vector<std::string> reasons;
  if (ipp_attribute_t* attr = cups.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) state = cups.ippGetInteger(attr, 0);
  if (ipp_attribute_t* attr = cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    accepting = cups.ippGetBoolean(attr, 0) != 0;
  }
  if (ipp_attribute_t* attr = cups.ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.ippGetCount(attr); ++i) reasons.emplace_back(cups.ippGetString(attr, i, nullptr));
  }
  cups.ippDelete(response);
  // A stopped queue would take the job and let it wait: it must be told
  // from its state, since CUPS reports no error for it.
  if (const int kind = QueueStateKind(state, accepting, reasons); kind != 0) throw Failure{kind};
}

namespace {

// The page as the print queue reads plain text: UTF-8. Line ends, the form
// feed and ASCII go as they are; code page 437 symbols (the ÷ of the
// division error line) become their Unicode characters.
std::string PageText(const std::string& cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char c : cp437) {
    if (static_cast<unsigned char>(c) < 0x80) {
      text.push_back(c);
    } else {
      text += Cp437ToUtf8(std::string_view(&c, 1));
    }
  }
  return text;
}

}  // namespace

void CupsPrinter::SubmitJob(const std::string& page) {
  const CupsCalls& cups = *cups_;
  const std::string text = PageText(page);
  http_t* http = connection_->http;
  const int job = cups.cupsCreateJob(http, queueName_.c_str(), JobTitle, 0, nullptr);
  if (job == 0) Fail(RequestFailureKind(cups.cupsLastError(), cups.httpError(http), ErrorKind::DeviceIOError));
  // A job whose transfer failed is cancelled, so that the retry that
  // follows does not print the page twice.
  auto cancelAndFail = [&] {
    const int kind = RequestFailureKind(cups.cupsLastError(), cups.httpError(http), ErrorKind::DeviceIOError);
    cups.cupsCancelJob2(http, queueName_.c_str(), job, 0);
    Fail(kind);
  };
  if (cups.cupsStartDocument(http, queueName_.c_str(), job, JobTitle, CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
    cancelAndFail();
  }
  const bool written = cups.cupsWriteRequestData(http, text.data(), text.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished either way, which reads the server's answer.
  const ipp_status_t finished = cups.cupsFinishDocument(http, queueName_.c_str());
  if (!written || finished > IPP_STATUS_OK_CONFLICTING) cancelAndFail();
}

void CupsPrinter::Send(std::string_view bytes) {
  // A program that is ending sends nothing more.
  if (EndRequested()) throw Failure{ErrorKind::DeviceTimeout};
  deadline_ = SecondsNow() + AttemptSeconds;
  const std::size_t formFeed = bytes.rfind('\f');
  const bool pageStart = page_.empty();
  // After a failure the queue is asked again whatever comes next: a step
  // left out is followed by one that meets the printer as it is now.
  const bool check = pageStart || afterFailure_ || formFeed != std::string_view::npos ||
                     bytes.find("\r\n") != std::string_view::npos;
  afterFailure_ = true;  // stays set when the check or the job throws
  LoadLibrary();
  if (check) CheckQueue(pageStart);
  if (formFeed == std::string_view::npos) {
    page_.append(bytes);
  } else {
    std::string job = page_;
    job.append(bytes.substr(0, formFeed + 1));
    SubmitJob(job);
    page_.assign(bytes.substr(formFeed + 1));
  }
  afterFailure_ = false;
}

}  // namespace quillpad

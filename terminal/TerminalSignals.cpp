// The signal handlers of the terminal console and the state they keep.
// Everything a handler touches is a sig_atomic_t flag or is complete before
// the flag that lets a handler read it is set.
#include "terminal/TerminalSignals.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/EndRequest.h"
#include "terminal/TerminalOutput.h"
#include "terminal/TerminalSequences.h"

namespace quillpad {

namespace {

// What the fatal-signal and terminate handlers need to give the terminal
// back without curses: the terminal modes from before the program and the
// bytes that end full-screen use. Filled in at set-up.
volatile sig_atomic_t emergencyArmed = 0;
struct termios savedModes {};
volatile sig_atomic_t savedModesValid = 0;
char emergencyText[256] = {};
std::size_t emergencyLength = 0;
std::terminate_handler previousTerminate = nullptr;
// Set while the kitty keyboard protocol's disambiguated keys are pushed:
// the emergency restore and a stop pop them.
volatile sig_atomic_t keyboardPushed = 0;
// The terminal modes the program runs in, taken again after a stop.
struct termios programModes {};
volatile sig_atomic_t programModesValid = 0;
// Set by SIGCONT: the next Present takes the terminal again and repaints.
volatile sig_atomic_t continued = 0;
// Set by a SIGTSTP that gave the terminal back before the stop.
volatile sig_atomic_t gaveBackForStop = 0;

// The signals that ask the program to end: it saves as after Esc and exits
// with 128 + the number. SIGPIPE and SIGXFSZ count only when another
// process sends them (see OnEndSignal).
constexpr int NamedEndSignals[] = {
    SIGHUP,    SIGINT,    SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGXCPU,   SIGVTALRM, SIGPROF, SIGIO,   SIGPIPE, SIGXFSZ,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// The signals of the program's own faults (and abort): the terminal is put
// back at once and the signal goes on to end the process.
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

}  // namespace

// Both are async-signal-safe: the handlers put the modes back with them.
void PutModesBefore() {
  if (savedModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void PutProgramModes() {
  if (programModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
}

namespace {

void OnEndSignal(int signalNumber, siginfo_t* info, void*) {
  // The kernel raises SIGPIPE for this process's own write to a closed pipe
  // or socket and SIGXFSZ for one past the file size limit, naming the
  // process itself as the sender. That write fails with EPIPE or EFBIG and
  // is reported as a failed write; the program goes on.
  const bool ownWrite = (signalNumber == SIGPIPE || signalNumber == SIGXFSZ) && info != nullptr &&
                        info->si_code == SI_USER && info->si_pid == getpid();
  if (!ownWrite) RequestEnd(signalNumber);
}

// Gives the terminal back, with async-signal-safe calls only: the bytes
// that end full-screen use, then the modes from before the program.
void GiveTerminalBack() {
  if (keyboardPushed) WriteFromHandler(KeyboardPop);
  if (emergencyLength > 0) WriteFromHandler({emergencyText, emergencyLength});
  PutModesBefore();
}

// Puts the terminal back with async-signal-safe calls only.
void EmergencyRestore() {
  if (!emergencyArmed) return;
  emergencyArmed = 0;
  const int savedErrno = errno;
  GiveTerminalBack();
  errno = savedErrno;
}

// SIGTSTP: the terminal is given back as at the end (the shell gets it in
// its own modes, without mouse reporting or the program's keys), then the
// process stops as the signal's default would have it.
void OnStopSignal(int) {
  const int savedErrno = errno;
  if (emergencyArmed) {
    GiveTerminalBack();
    gaveBackForStop = 1;
  }
  struct sigaction standard {};
  sigemptyset(&standard.sa_mask);
  standard.sa_handler = SIG_DFL;
  struct sigaction ours {};
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // Held back while this handler runs: the stop comes with the unblock.
  const sig_atomic_t continuedBefore = continued;
  continued = 0;
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Continued: SIGCONT has taken the program's modes again. Where the kernel
  // did not stop the process at all (it discards SIGTSTP in a process group
  // without a shell to continue it), the terminal is taken again at once.
  if (!continued && gaveBackForStop) {
    PutProgramModes();
    continued = 1;
  }
  if (continuedBefore) continued = 1;
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
}

// SIGCONT, after any stop (SIGTSTP, SIGSTOP, SIGTTIN, SIGTTOU): the
// program's terminal modes again at once, so that keys neither echo nor
// wait for a line; the next Present sends the rest and repaints.
void OnContinueSignal(int) {
  if (!emergencyArmed) return;
  const int savedErrno = errno;
  PutProgramModes();
  continued = 1;
  errno = savedErrno;
}

// SA_RESETHAND has put the default action back: the signal raised again
// (or the fault met again on return) ends the process as it would have.
void OnFaultSignal(int signalNumber) {
  EmergencyRestore();
  raise(signalNumber);
}

void OnTerminate() {
  EmergencyRestore();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : NamedEndSignals) sigaddset(&set, number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
  return set;
}

void InstallSignalHandlers() {
  PrepareEndRequestDescriptor();
  const sigset_t ending = EndSignals();
  struct sigaction action {};
  action.sa_mask = ending;  // one end request at a time
  // No SA_RESTART: a signal ends the poll() of a wait.
  action.sa_flags = SA_SIGINFO;
  action.sa_sigaction = OnEndSignal;
  for (int number = 1; number < NSIG; ++number) {
    if (sigismember(&ending, number) == 1) sigaction(number, &action, nullptr);
  }
  struct sigaction fault {};
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = SA_RESETHAND;
  fault.sa_handler = OnFaultSignal;
  for (int number : FaultSignals) sigaction(number, &fault, nullptr);
  struct sigaction stop {};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = OnStopSignal;
  sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction resume {};
  sigemptyset(&resume.sa_mask);
  resume.sa_handler = OnContinueSignal;
  sigaction(SIGCONT, &resume, nullptr);
  if (std::get_terminate() != OnTerminate) previousTerminate = std::set_terminate(OnTerminate);
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

void KeepModesBefore() { savedModesValid = tcgetattr(STDIN_FILENO, &savedModes) == 0 ? 1 : 0; }

void KeepProgramModes() { programModesValid = tcgetattr(STDIN_FILENO, &programModes) == 0 ? 1 : 0; }

void ClearGivingBackText() { emergencyLength = 0; }

void AddGivingBackText(std::string_view text) {
  if (emergencyLength + text.size() >= sizeof emergencyText) return;
  std::memcpy(emergencyText + emergencyLength, text.data(), text.size());
  emergencyLength += text.size();
}

void ArmEmergencyRestore() {
  // The handlers must find the text complete before they find it armed.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  emergencyArmed = 1;
}

void DisarmEmergencyRestore() { emergencyArmed = 0; }

void NoteKeyboardPushed(bool pushed) { keyboardPushed = pushed ? 1 : 0; }

Continuation TakeContinuation() {
  if (!continued) return {};
  // Both flags are read and cleared with the stop and continue held back,
  // so that a stop in between can not lose its giving back.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  sigaddset(&stops, SIGCONT);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  const Continuation result{continued != 0, gaveBackForStop != 0};
  continued = 0;
  gaveBackForStop = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return result;
}

}  // namespace quillpad

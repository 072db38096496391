// The in-memory console that scenario tests drive.
#include "tests/support/VirtualConsole.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/DosPath.h"
#include "platform/Failure.h"

namespace quillpad {

namespace {

// Root under which MapDosPath places drive paths. AddDirectory and AddFile climb towards it and
// stop there without recording it in directories_.
const char* const VirtualRoot = "/drive";

// Days since 1970-01-01 of a civil date, and back.
long DaysFromCivil(int y, int m, int d) {
  // Counts years from March, so the leap day falls at the year's end and January and February
  // belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years too, which plain division would not. An era is 400 years, or
  // 146097 days.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // 2024-03-05 gives doy 4, yoe 24 and doe 8770, so the result is 5 * 146097 + 8770 - 719468 =
  // 19787.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
  // doe 146096 would otherwise give year 400 instead of 399.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// A key without a slash has "." as its parent, and one whose only slash comes first has the empty
// string, so climbing loops must test for both.
std::string Parent(const std::string& key) {
  std::string::size_type slash = key.rfind('/');
  return slash == std::string::npos ? "." : key.substr(0, slash);
}

}  // namespace

VirtualConsole::VirtualConsole() {
  // Relative keys without a slash have "." as parent, so CheckDirectory needs it present.
  directories_.insert(".");
  SetDateTime(2024, 3, 5, 9, 30, 0);
}

void VirtualConsole::Type(std::string_view script) {
  std::size_t pos = 0;
  while (pos < script.size()) {
    while (pos < script.size() && script[pos] == ' ') ++pos;
    std::size_t end = script.find(' ', pos);
    if (end == std::string_view::npos) end = script.size();
    if (end == pos) break;
    std::string word(script.substr(pos, end - pos));
    pos = end;
    // The whole word is tried as a key name first, so "Enter" is one key and not five letters.
    if (const KeyCode named = KeyFromName(word); !named.Empty()) {
      PushKey(named);
      continue;
    }
    // Without the cast, a byte such as 0xF6 would be negative where char is signed.
    for (char c : word) PushKey(KeyCode::Char(static_cast<unsigned char>(c)));
  }
}

void VirtualConsole::SetDateTime(int year, int month, int day, int hour, int minute, double second) {
  // monotonic_ stays as it is, so setting the date does not move the idle deadline.
  days_ = DaysFromCivil(year, month, day);
  secondOfDay_ = hour * 3600.0 + minute * 60.0 + second;
}

void VirtualConsole::Advance(double seconds) {
  monotonic_ += seconds;
  secondOfDay_ += seconds;
  // Carries whole days: 90000 seconds become 3600 on the next day.
  while (secondOfDay_ >= 86400.0) {
    secondOfDay_ -= 86400.0;
    ++days_;
  }
}

KeyCode VirtualConsole::PollKey() {
  // Comes before the queue, so keys still waiting stay unread after a hang-up.
  if (hungUp_) return KeyCode::Char(Key::Esc);
  if (keys_.empty() && keySource_) {
    KeyCode next = keySource_();
    if (!next.Empty()) keys_.push_back(next);
  }
  if (keys_.empty()) return KeyCode();
  KeyCode key = keys_.front();
  keys_.pop_front();
  // Every key taken from the queue renews the full idle allowance.
  idleUsed_ = 0;
  return key;
}

void VirtualConsole::WaitForInput(double maxSeconds) {
  // A waiting key ends the wait without moving the clock or being consumed; PollKey takes it.
  if (!keys_.empty()) return;
  if (keySource_) {
    KeyCode next = keySource_();
    if (!next.Empty()) {
      keys_.push_back(next);
      return;
    }
  }
  // The next change of the clock's second, or the idle deadline if sooner.
  double step = std::floor(secondOfDay_) + 1.0 - secondOfDay_;
  // A negative deadline means none. At 34200.25 the step to the next second is 0.75; a deadline
  // 0.5 away cuts it to 0.5, and one already past to 0.
  double deadline = Timer().Deadline();
  if (deadline >= 0 && deadline - monotonic_ < step) step = std::max(0.0, deadline - monotonic_);
  if (maxSeconds >= 0 && maxSeconds < step) step = maxSeconds;
  // Tested before Advance, so the clock stands still when the scenario ends. With an allowance of
  // 0, a step of 0 still passes.
  if (idleUsed_ + step > idleAllowance_) throw ScriptEnded{};
  idleUsed_ += step;
  Advance(step);
}

float VirtualConsole::TimeOfDaySeconds() { return static_cast<float>(secondOfDay_); }

std::string VirtualConsole::CurrentDateText() {
  int y = 0, m = 0, d = 0;
  CivilFromDays(days_, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", m, d, y);
  return text;
}

std::string VirtualConsole::CurrentTimeText() {
  // Truncates, so 86399.9 shows as 23:59:59 and not 24:00:00.
  int total = static_cast<int>(secondOfDay_);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return text;
}

std::string VirtualConsole::ScreenText() const {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) text += screen_.RowText(row) + "\n";
  return text;
}

std::string VirtualConsole::Key(std::string_view dosPath) const { return MapDosPath(dosPath, VirtualRoot); }

void VirtualConsole::CheckDirectory(const std::string& key) const {
  if (directories_.count(Parent(key)) == 0) throw Failure{ErrorKind::PathNotFound};
}

void VirtualConsole::AddDirectory(std::string_view dosPath) {
  std::string key = Key(dosPath);
  while (!key.empty() && key.back() == '/') key.pop_back();
  // Records the folder and its ancestors. The test for "." is needed because Parent(".") is "."
  // again and the loop would not end.
  while (!key.empty() && key != "." && key != VirtualRoot) {
    directories_.insert(key);
    key = Parent(key);
  }
}

void VirtualConsole::AddFile(std::string_view dosPath, std::string contents) {
  std::string key = Key(dosPath);
  std::string folder = Parent(key);
  while (!folder.empty() && folder != "." && folder != VirtualRoot) {
    directories_.insert(folder);
    folder = Parent(folder);
  }
  files_[key] = std::move(contents);
}

bool VirtualConsole::HasFile(std::string_view dosPath) const { return files_.count(Key(dosPath)) != 0; }

std::string VirtualConsole::FileContents(std::string_view dosPath) const {
  auto found = files_.find(Key(dosPath));
  // A missing file and an empty one look alike here; HasFile tells them apart.
  return found == files_.end() ? std::string() : found->second;
}

void VirtualConsole::DeleteFile(std::string_view dosPath) { files_.erase(Key(dosPath)); }

TapeLock VirtualConsole::LockTape(std::string_view dosFolder) {
  std::string key = dosFolder.empty() ? "." : Key(dosFolder);
  auto foreign = foreignLocks_.find(key);
  // A lock held elsewhere wins and leaves ownLocks_ unchanged; locking a folder twice from here
  // succeeds.
  if (foreign != foreignLocks_.end()) return TapeLock{TapeLock::State::InUse, foreign->second, {}, 0, {}};
  ownLocks_.insert(key);
  return TapeLock{};
}

void VirtualConsole::RemoveStaleTemporaries(std::string_view dosFolder) {
  std::string folder = dosFolder.empty() ? "." : Key(dosFolder);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  for (auto it = files_.begin(); it != files_.end();) {
    const std::string& key = it->first;
    const std::string name = key.substr(key.rfind('/') + 1);
    // The length test keeps a file named just ".TMP", while ".A.TMP" goes. The comparison is
    // case-sensitive.
    const bool stale = Parent(key) == folder && name.size() > 4 && name.front() == '.' &&
                       name.compare(name.size() - 4, 4, ".TMP") == 0;
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    it = stale ? files_.erase(it) : std::next(it);
  }
}

namespace {

// Throws a failure that a test asked for once, and forgets it.
void ThrowInjected(Failure& failure) {
  if (failure.kind == 0) return;
  // Copied before the reset, which would otherwise wipe the failure about to be thrown.
  const Failure injected = failure;
  failure = Failure{0};
  throw injected;
}

}  // namespace

std::unique_ptr<ByteSource> VirtualConsole::OpenSource(std::string_view dosPath, Links) {
  std::string key = Key(dosPath);
  // An armed failure comes before the path checks and is used up even if the folder does not
  // exist.
  ThrowInjected(failOpen_);
  CheckDirectory(key);
  auto found = files_.find(key);
  if (found == files_.end()) throw Failure{ErrorKind::FileNotFound};
  return std::make_unique<StringSource>(found->second);
}

void VirtualConsole::BeginReplace(std::string_view dosPath, Links) {
  std::string key = Key(dosPath);
  ThrowInjected(failOpen_);
  CheckDirectory(key);
  if (directories_.count(key) != 0) throw Failure{ErrorKind::AccessError, "not a file"};
  // Only the target is noted; the old contents stay readable until CommitReplace.
  replacing_ = key;
}

void VirtualConsole::CommitReplace(const std::string& contents) {
  // An empty failCommitKey_ matches any file. A commit of another file leaves the failure armed,
  // and a failed one leaves files_ untouched.
  if (failCommitKey_.empty() || failCommitKey_ == replacing_) ThrowInjected(failCommit_);
  files_[replacing_] = contents;
  replacing_.clear();
}

void VirtualConsole::AbortReplace() { replacing_.clear(); }

void VirtualConsole::PrinterWrite(std::string_view text) {
  // Thrown before anything is appended, so printed_ holds only output that succeeded.
  if (printerFailure_ != 0) throw Failure{printerFailure_};
  printed_.append(text);
}

void VirtualConsole::PrinterEndLine() {
  if (printerFailure_ != 0) throw Failure{printerFailure_};
  printed_.append("\r\n");
}

void VirtualConsole::PrinterFormFeed() {
  if (printerFailure_ != 0) throw Failure{printerFailure_};
  printed_.push_back('\f');
}

void VirtualConsole::StartProgram(std::string_view dosPath) {
  std::string key = Key(dosPath);
  CheckDirectory(key);
  if (files_.count(key) == 0) throw Failure{ErrorKind::FileNotFound};
  // Keeps the DOS path as given, not the mapped key, and only once the file is found. Control then
  // leaves by ProgramExit, never by returning.
  started_.emplace_back(dosPath);
  throw ProgramExit{};
}

}  // namespace quillpad

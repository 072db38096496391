// Runs the scenario cases kept as data in tests/cases/*.cases: each case types
// its keys into a fresh Scenario and compares the last tape lines, the
// Accumulator and the display line, or checks that a refused key changes
// nothing. The files are read strictly; a malformed block fails with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Entry.h"
#include "tests/Scenario.h"

namespace quillpad {
namespace {

using namespace scenario;

// One case of a .cases file, with where it stands.
struct ScenarioCase {
  std::string path;     // the file, for failure locations
  std::string file;     // its name without the folder
  int line = 0;         // the line of its keys:
  std::string heading;  // the [heading] above it
  std::string keys;
  std::optional<Lines> tape;  // the last tape lines, as Shown writes them
  std::optional<double> accumulator;
  std::optional<std::string> display;
  bool finishedResult = false;  // state: result
  std::optional<std::string> refused;
  std::optional<int> beeps;
  std::string name;  // the test name: file, heading and keys
};

void PrintTo(const ScenarioCase& c, std::ostream* os) {
  *os << c.file << ':' << c.line << " [" << c.heading << "] keys: " << c.keys;
  if (c.refused) *os << " refused: " << *c.refused;
}

// The cases of one file and what is wrong with it, one message per fault.
struct ParsedCases {
  std::vector<ScenarioCase> cases;
  std::vector<std::string> errors;
};

// The text between the quotes of a quoted line, or nothing when the text is
// not one quoted string, or ends in a blank without the "|" that Shown writes.
std::optional<std::string> Unquote(std::string_view text, std::string& why) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
    why = "expected one text in double quotes";
    return std::nullopt;
  }
  const std::string_view inner = text.substr(1, text.size() - 2);
  if (inner.find('"') != std::string_view::npos) {
    why = "a double quote inside a quoted text";
    return std::nullopt;
  }
  if (!inner.empty() && inner.back() == ' ') {
    why = "a quoted text ends in a blank: write | after it";
    return std::nullopt;
  }
  return std::string(inner);
}

// A decimal number as a C++ literal writes it, read with strtod.
std::optional<double> Number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

// Parses the text of one .cases file; path names it in the messages.
ParsedCases ParseCases(std::string_view text, const std::string& path) {
  ParsedCases out;
  const std::string file = std::filesystem::path(path).filename().string();
  std::string heading;
  std::optional<ScenarioCase> open;  // the block being read
  bool inTape = false;               // the last field was tape:
  int lineNumber = 0;

  auto fail = [&](int line, const std::string& what) {
    out.errors.push_back(path + ":" + std::to_string(line) + ": " + what);
  };
  // Checks that the block is one of the three shapes and keeps it.
  auto close = [&] {
    if (!open) return;
    const ScenarioCase& c = *open;
    const bool keyCase = c.tape && c.accumulator && c.display && !c.finishedResult && !c.refused && !c.beeps;
    const bool resultCase =
        c.tape && !c.accumulator && c.display && c.finishedResult && !c.refused && !c.beeps;
    const bool refusedCase =
        !c.tape && !c.accumulator && !c.display && !c.finishedResult && c.refused && c.beeps;
    if (c.tape && c.tape->empty()) {
      fail(c.line, "tape: lists no lines");
    } else if (!keyCase && !resultCase && !refusedCase) {
      fail(c.line,
           "a case takes keys: and then either tape:, accumulator: and display:; or tape:, display: and "
           "state: result; or refused: and beeps:");
    } else {
      out.cases.push_back(c);
    }
    open.reset();
    inTape = false;
  };

  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;

    if (line.empty()) {
      close();
      continue;
    }
    if (line.back() == ' ' || line.back() == '\t' || line.back() == '\r') {
      fail(lineNumber, "the line ends in a blank");
      continue;
    }
    if (line.front() == '#') continue;
    if (line.front() == '[') {
      if (open) {
        fail(lineNumber, "a heading inside a case: end the case with an empty line first");
        continue;
      }
      const std::string_view name = line.substr(1, line.size() - 1);
      if (line.back() != ']' || name.size() < 2 || !std::all_of(name.begin(), name.end() - 1, [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) != 0;
          })) {
        fail(lineNumber, "a heading is [Name], letters and digits only");
        continue;
      }
      heading = std::string(name.substr(0, name.size() - 1));
      continue;
    }
    if (line.substr(0, 2) == "  ") {
      if (!open || !inTape) {
        fail(lineNumber, "an indented tape line outside tape:");
        continue;
      }
      std::string why;
      if (const auto shown = Unquote(line.substr(2), why)) {
        open->tape->push_back(*shown);
      } else {
        fail(lineNumber, why);
      }
      continue;
    }

    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      fail(lineNumber, "expected field: value, a [heading], a # comment or an indented tape line");
      continue;
    }
    const std::string field(line.substr(0, colon));
    std::string_view rest = line.substr(colon + 1);
    if (!rest.empty() && rest.front() != ' ') {
      fail(lineNumber, "a blank goes after " + field + ":");
      continue;
    }
    const std::string value(rest.empty() ? rest : rest.substr(1));
    inTape = false;

    if (field == "keys") {
      if (open) {
        fail(lineNumber, "keys: inside a case: end the case before with an empty line");
        continue;
      }
      if (heading.empty()) {
        fail(lineNumber, "a case before the first [heading]");
        continue;
      }
      if (value.empty()) {
        fail(lineNumber, "keys: names no keys");
        continue;
      }
      open = ScenarioCase{};
      open->path = path;
      open->file = file;
      open->line = lineNumber;
      open->heading = heading;
      open->keys = value;
      continue;
    }
    if (!open) {
      fail(lineNumber, "a case starts with keys:");
      continue;
    }
    ScenarioCase& c = *open;
    auto once = [&](bool seen) {
      if (seen) fail(lineNumber, field + ": twice in one case");
      return !seen;
    };
    if (field == "tape") {
      if (!value.empty()) {
        fail(lineNumber, "tape: takes its lines below it, indented by two blanks");
      } else if (once(c.tape.has_value())) {
        c.tape.emplace();
        inTape = true;
      }
    } else if (field == "accumulator") {
      if (!once(c.accumulator.has_value())) continue;
      if (const auto v = Number(value)) {
        c.accumulator = *v;
      } else {
        fail(lineNumber, "accumulator: takes a decimal number");
      }
    } else if (field == "display") {
      if (!once(c.display.has_value())) continue;
      std::string why;
      if (const auto shown = Unquote(value, why)) {
        c.display = *shown;
      } else {
        fail(lineNumber, why);
      }
    } else if (field == "state") {
      if (!once(c.finishedResult)) continue;
      if (value == "result") {
        c.finishedResult = true;
      } else {
        fail(lineNumber, "state: takes result");
      }
    } else if (field == "refused") {
      if (!once(c.refused.has_value())) continue;
      if (value.empty()) {
        fail(lineNumber, "refused: names no keys");
      } else {
        c.refused = value;
      }
    } else if (field == "beeps") {
      if (!once(c.beeps.has_value())) continue;
      if (!value.empty() && value.size() < 4 && value.find_first_not_of("0123456789") == std::string::npos) {
        c.beeps = std::stoi(value);
      } else {
        fail(lineNumber, "beeps: takes a count");
      }
    } else {
      fail(lineNumber, "unknown field " + field + ":");
    }
  }
  close();
  return out;
}

// A name gtest accepts: letters and digits, the key texts spelt out.
std::string NamePart(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      out += ch;
    } else if (ch == ' ') {
      out += '_';
    } else if (ch == '+') {
      out += "Plus";
    } else if (ch == '-') {
      out += "Minus";
    } else if (ch == '.') {
      out += "Dot";
    } else if (text.substr(i, 2) == "÷") {
      out += "Div";
      ++i;
    } else {
      out += "_";
    }
  }
  return out;
}

// All the cases of tests/cases/*.cases in file name order, and the faults
// found in reading them.
struct CaseFiles {
  std::vector<ScenarioCase> cases;
  std::vector<std::string> errors;
  std::map<std::string, int> countPerFile;
};

const CaseFiles& AllCases() {
  static const CaseFiles all = [] {
    CaseFiles files;
    const std::filesystem::path folder = std::filesystem::path(QUILLPAD_SOURCE_DIR) / "tests" / "cases";
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".cases") paths.push_back(entry.path());
    }
    if (error) files.errors.push_back(folder.string() + ": " + error.message());
    std::sort(paths.begin(), paths.end());
    std::map<std::string, int> seen;
    for (const auto& path : paths) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ParsedCases parsed = ParseCases(text.str(), path.string());
      files.errors.insert(files.errors.end(), parsed.errors.begin(), parsed.errors.end());
      for (ScenarioCase& c : parsed.cases) {
        c.name = NamePart(path.stem().string()) + "_" + c.heading + "_" + NamePart(c.keys);
        if (c.refused) c.name += "_Refused_" + NamePart(*c.refused);
        if (const int n = ++seen[c.name]; n > 1) c.name += "_" + std::to_string(n);
        ++files.countPerFile[c.file];
        files.cases.push_back(std::move(c));
      }
    }
    return files;
  }();
  return all;
}

// Tape lines one to a line, so that a failure shows the two lists and their
// difference line by line.
std::string TapeText(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ScenarioCaseFiles, AreFoundAndReadCleanly) {
  const CaseFiles& files = AllCases();
  for (const std::string& error : files.errors) ADD_FAILURE() << error;
  EXPECT_FALSE(files.cases.empty());
}

// The number of cases each file holds, so that a block lost to a parsing
// slip (two cases run together, a heading eaten) shows.
TEST(ScenarioCaseFiles, HoldTheirCases) {
  EXPECT_EQ(AllCases().countPerFile, (std::map<std::string, int>{
                                         {"entry.cases", 23},
                                         {"functions.cases", 23},
                                         {"memory.cases", 24},
                                     }));
}

TEST(ScenarioCaseFiles, MalformedBlocksFailWithTheirLine) {
  struct Malformed {
    const char* text;
    const char* error;
  };
  for (const Malformed& m : std::vector<Malformed>{
           {"keys: 5\n", "x.cases:1: a case before the first [heading]"},
           {"[A]\nkeys: 5\ntape:\n  \"5\"\naccumulator: 5\n",
            "x.cases:2: a case takes keys: and then either"},
           {"[A]\nkeys: 5\ntape:\naccumulator: 5\ndisplay: \"5\"\n", "x.cases:2: tape: lists no lines"},
           {"[A]\nkeys: 5\ntape:\n  \"5 \"\n", "x.cases:4: a quoted text ends in a blank"},
           {"[A]\nkeys: 5\ntape:\n  5\n", "x.cases:4: expected one text in double quotes"},
           {"[A]\nkeys: 5\naccumulator: 5x\n", "x.cases:3: accumulator: takes a decimal number"},
           {"[A]\nkeys: 5\naccumulator: 5\naccumulator: 6\n", "x.cases:4: accumulator: twice in one case"},
           {"[A]\nkeys: 5\nkeys: 6\n", "x.cases:3: keys: inside a case"},
           {"[A]\nkeys: 5\ndisplays: \"5\"\n", "x.cases:3: unknown field displays:"},
           {"[A]\ntape:\n", "x.cases:2: a case starts with keys:"},
           {"[A]\nkeys: 5\n[B]\n", "x.cases:3: a heading inside a case"},
           {"[A]\nkeys: 5 \n", "x.cases:2: the line ends in a blank"},
           {"[A]\nkeys: 5\nstate: done\n", "x.cases:3: state: takes result"},
           {"[A]\nkeys: 5\nrefused: F5\nbeeps: one\n", "x.cases:4: beeps: takes a count"},
           {"[A]\n\n  \"5\"\n", "x.cases:3: an indented tape line outside tape:"},
           {"[A B]\n", "x.cases:1: a heading is [Name]"},
           {"[A]\nkeys 5\n", "x.cases:2: expected field: value"},
       }) {
    SCOPED_TRACE(m.text);
    const ParsedCases parsed = ParseCases(m.text, "x.cases");
    ASSERT_FALSE(parsed.errors.empty());
    EXPECT_EQ(parsed.errors.front().substr(0, std::string(m.error).size()), m.error);
  }
}

TEST(ScenarioCaseFiles, WellFormedBlocksReadBackFieldByField) {
  const ParsedCases parsed = ParseCases(
      "# a comment\n[A]\n\nkeys: 2 \xC3\xB7 3 Enter\ntape:\n  \"3  \xC3\xB7\"\n  \"\"\n"
      "# inside a case\n  \"                    |\"\naccumulator: -0.66666667\ndisplay: \"  0.67   |\"\n\n"
      "[B]\nkeys: 16 F5\ntape:\n  \" 4  =\"\ndisplay: \"4.00   |\"\nstate: result\n\n"
      "keys: F4 4\nrefused: F5\nbeeps: 1\n",
      "x.cases");
  EXPECT_EQ(parsed.errors, std::vector<std::string>{});
  ASSERT_EQ(parsed.cases.size(), 3u);
  const ScenarioCase& a = parsed.cases[0];
  EXPECT_EQ(a.line, 4);
  EXPECT_EQ(a.heading, "A");
  EXPECT_EQ(a.keys, "2 \xC3\xB7 3 Enter");
  EXPECT_EQ(a.tape, (Lines{"3  \xC3\xB7", "", BlankLine}));
  EXPECT_EQ(a.accumulator, -0.66666667);
  EXPECT_EQ(a.display, "  0.67   |");
  EXPECT_FALSE(a.finishedResult);
  const ScenarioCase& b = parsed.cases[1];
  EXPECT_EQ(b.heading, "B");
  EXPECT_EQ(b.tape, (Lines{" 4  ="}));
  EXPECT_FALSE(b.accumulator);
  EXPECT_TRUE(b.finishedResult);
  const ScenarioCase& r = parsed.cases[2];
  EXPECT_EQ(r.heading, "B");
  EXPECT_EQ(r.keys, "F4 4");
  EXPECT_EQ(r.refused, "F5");
  EXPECT_EQ(r.beeps, 1);
}

class ScenarioCases : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(ScenarioCases, Run) {
  const ScenarioCase& c = GetParam();
  // Failures point at the case in its .cases file.
  const ::testing::ScopedTrace trace(c.path.c_str(), c.line, "keys: " + c.keys);
  Scenario sc;
  if (c.refused) {
    // The last keys are refused: nothing at all changes, not even XRegister.
    sc.Keys(c.keys);
    const CalcState before = sc.s;
    const std::string screen = sc.vc.ScreenText();
    sc.Keys(*c.refused);
    EXPECT_EQ(sc.vc.Beeps(), *c.beeps);
    EXPECT_EQ(sc.vc.ScreenText(), screen);
    EXPECT_EQ(sc.s.Tape.LineCount, before.Tape.LineCount);
    EXPECT_EQ(sc.s.XRegister, before.XRegister);
    EXPECT_EQ(sc.s.Accumulator, before.Accumulator);
    EXPECT_EQ(sc.s.EntryLength, before.EntryLength);
    EXPECT_EQ(sc.s.EntryBuffer, before.EntryBuffer);
    EXPECT_EQ(sc.s.PendingOp, before.PendingOp);
    EXPECT_EQ(sc.s.ChainLength, before.ChainLength);
    return;
  }
  const Lines tape = sc.Keys(c.keys);
  EXPECT_EQ(TapeText(Tail(tape, c.tape->size())), TapeText(*c.tape)) << "the last tape lines";
  if (c.accumulator) {
    EXPECT_EQ(sc.s.Accumulator, *c.accumulator)
        << std::setprecision(17) << "the Accumulator is " << sc.s.Accumulator << ", not " << *c.accumulator;
  }
  EXPECT_EQ(sc.Display(), *c.display);
  if (c.finishedResult) {
    // The state of a finished result; the redraw has rounded the Accumulator.
    EXPECT_EQ(sc.s.Accumulator, RoundToEightPlaces(sc.s.XRegister));
    EXPECT_EQ(sc.s.EntryLength, 0);
    EXPECT_EQ(sc.s.PendingOp, Operator::None);
    EXPECT_EQ(sc.s.Operand, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioCases, ::testing::ValuesIn(AllCases().cases),
                         [](const ::testing::TestParamInfo<ScenarioCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillpad

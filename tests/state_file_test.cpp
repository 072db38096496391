// CALC.DAT byte for byte: what the writer produces, how the reader mends
// lines, and that no garbage in the file can crash or hang the reader.
#include <gtest/gtest.h>

#include <string>

#include "calculator/ErrorHandler.h"
#include "calculator/StateFile.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

const char* const Path = "C:\\CALC\\CALC.DAT";

class StateFileTest : public ::testing::Test {
 protected:
  StateFileTest() { InstallErrorHandler(state); }

  // Reads contents as CALC.DAT into the state.
  int Read(const std::string& contents) {
    vc.AddFile(Path, contents);
    vc.OpenForReading(Path);
    int count = ReadStateFile(state);
    vc.CloseFile();
    return count;
  }
  std::string Written() {
    vc.AddDirectory("C:\\CALC\\");
    const FailureHandlerFn fail = [](const Failure& failure) -> StepAnswer { throw failure; };
    WriteStateFile(state, Path, fail, StateFileLines(state));
    return vc.FileContents(Path);
  }
  void AddLines(int count) {
    for (int i = 1; i <= count; ++i) state.Tape.Lines[i] = "                " + std::to_string(i % 10) + "  +";
    state.Tape.LineCount = static_cast<int16_t>(count);
  }

  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
};

TEST_F(StateFileTest, WritesTheExampleFileByteForByte) {
  state.ScreenSaverDelay = 60;
  state.MemoryRegister = 12.5;
  state.ConstantRegisters[2] = 3.1415926536;
  state.Tape.Lines[1] = "                5   ";
  state.Tape.Lines[2] = "                3  +";
  state.Tape.LineCount = 2;
  EXPECT_EQ(Written(),
            "60\r\n12.5\r\n0\r\n3.1415926536\r\n0\r\n0\r\n0\r\n0\r\n"
            "\"                5   \"\r\n\"                3  +\"\r\n");
}

TEST_F(StateFileTest, NumbersUseTheirPrecisionAndExponentLetter) {
  state.ScreenSaverDelay = 2.5f;
  state.MemoryRegister = 1e20;
  state.ConstantRegisters[1] = -3;
  state.ConstantRegisters[2] = 0.5;
  state.ConstantRegisters[3] = 8.2;  // not 8.199999999999999
  EXPECT_EQ(Written(), "2.5\r\n1D+20\r\n-3\r\n.5\r\n8.2\r\n0\r\n0\r\n0\r\n");
  CalcState again{vc, vc.Services()};
  InstallErrorHandler(again);
  vc.OpenForReading(Path);
  ReadStateFile(again);
  EXPECT_EQ(again.MemoryRegister, 1e20);
  EXPECT_EQ(again.ConstantRegisters[3], 8.2);
  EXPECT_EQ(again.ScreenSaverDelay, 2.5f);
}

TEST_F(StateFileTest, LineCountsOfTheFile) {
  EXPECT_EQ(Written(), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");  // a tape of 0 lines: 8 lines
  AddLines(179);
  std::string file = Written();
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 187);
}

TEST_F(StateFileTest, MendsTapeLinesAsTheyAreRead) {
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"                  12", "               12   "},  // a bare number gets the blank mark
      {"2  -", "                2  -"},
      {"", "                    "},
      {"----------------   C", "----------------   C"},
      {"123456789012345678901234", "89012345678901234   "},  // the last 20, then shifted
  };
  for (const Case& c : cases) EXPECT_EQ(MendTapeLine(c.stored), c.read) << c.stored;
}

TEST_F(StateFileTest, AFileThatEndsEarlyKeepsTheRest) {
  state.ConstantRegisters[4] = 7;
  EXPECT_EQ(Read("45\r\n-2.5\r\n"), 0);
  EXPECT_EQ(state.ScreenSaverDelay, 45.0f);
  EXPECT_EQ(state.MemoryRegister, -2.5);
  EXPECT_EQ(state.ConstantRegisters[4], 7);
  EXPECT_EQ(Read(""), 0);
}

TEST_F(StateFileTest, ATapeLineWithADoubleQuoteComesBackUnchanged) {
  state.Tape.Lines[1] = "   say \"hi\" now   **";
  state.Tape.LineCount = 1;
  std::string file = Written();
  CalcState again{vc, vc.Services()};
  InstallErrorHandler(again);
  vc.OpenForReading(Path);
  ASSERT_EQ(ReadStateFile(again), 1);
  EXPECT_EQ(again.Tape.Lines[1], state.Tape.Lines[1]);
}

TEST_F(StateFileTest, MoreThan180LinesKeepTheNewest179) {
  std::string file = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  for (int i = 1; i <= 500; ++i) file += "\"" + std::to_string(i) + "  +\"\r\n";
  EXPECT_EQ(Read(file), 179);
  EXPECT_EQ(state.Tape.Lines[1], MendTapeLine("322  +"));
  EXPECT_EQ(state.Tape.Lines[179], MendTapeLine("500  +"));
  // Exactly 180 lines are all kept: the main loop trims them.
  std::string full = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  for (int i = 1; i <= 180; ++i) full += "\"x\"\r\n";
  EXPECT_EQ(Read(full), 180);
}

TEST_F(StateFileTest, GarbageLoadsWhatItCan) {
  const std::string cases[] = {
      std::string("\x00\x01\xff\xfe\r\n\"\x00\x00\r\n", 12),
      "1D999\r\n-1E400\r\n5\r\n",           // beyond the double range: kept at 0
      "\"no closing quote\r\n\"\r\n\"\"\"\r\n",  // odd quoting
      std::string(1 << 20, '9'),             // one huge number line
      std::string(100000, '\n'),             // many empty lines
      "3\r\n\r\n\r\n",
  };
  for (const std::string& contents : cases) {
    CalcState fresh{vc, vc.Services()};
    InstallErrorHandler(fresh);
    vc.AddFile(Path, contents);
    vc.OpenForReading(Path);
    int count = ReadStateFile(fresh);
    vc.CloseFile();
    EXPECT_LE(count, 180);
    EXPECT_EQ(fresh.Tape.LineCount, count);
    for (int i = 1; i <= count; ++i) EXPECT_EQ(fresh.Tape.Lines[i].size(), 20u);
  }
}

// Files from other tools: LF or CR alone end lines as CR LF does, and a
// UTF-8 byte-order mark in front of the first line is not part of it.
TEST_F(StateFileTest, EveryLineEndAndAByteOrderMarkReadAlike) {
  const std::string lines[] = {"60", "12.5", "0", "3", "0", "0", "0", "0", "\"    5   \"", "\"3  +\""};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(std::string("end ") + (end[0] == '\r' ? end[1] ? "CRLF" : "CR" : "LF") + (mark[0] ? " with BOM" : ""));
      std::string file = mark;
      for (const std::string& line : lines) file += line + end;
      CalcState fresh{vc, vc.Services()};
      InstallErrorHandler(fresh);
      vc.AddFile(Path, file);
      vc.OpenForReading(Path);
      ASSERT_EQ(ReadStateFile(fresh), 2);
      vc.CloseFile();
      EXPECT_EQ(fresh.ScreenSaverDelay, 60.0f);
      EXPECT_EQ(fresh.MemoryRegister, 12.5);
      EXPECT_EQ(fresh.ConstantRegisters[2], 3);
      EXPECT_EQ(fresh.Tape.Lines[2], "                3  +");
    }
  }
}

// A file of any size keeps its newest tape lines; the reader holds only
// what it keeps (the file streams by a piece at a time).
TEST_F(StateFileTest, AHugeFileKeepsItsNewestLines) {
  std::string file = "0\r\n7\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  const std::string filler = "\"" + std::string(18, '1') + "  +\"\r\n";
  while (file.size() < (12u << 20)) file += filler;
  for (int i = 1; i <= 179; ++i) file += "\"" + std::to_string(i) + "  =\"\r\n";
  EXPECT_EQ(Read(file), 179);
  EXPECT_EQ(state.MemoryRegister, 7);
  EXPECT_EQ(state.Tape.Lines[1], MendTapeLine("1  ="));
  EXPECT_EQ(state.Tape.Lines[179], MendTapeLine("179  ="));
}

TEST(TextReaderPieces, LineEndsSplitAcrossPiecesReadAsOne) {
  // A source that gives one byte a time: CR and LF of one line end arrive
  // in two pieces, as do the bytes of the byte-order mark.
  struct OneByte : ByteSource {
    explicit OneByte(std::string text) : text(std::move(text)) {}
    std::size_t Read(char* buffer, std::size_t) override {
      if (at >= text.size()) return 0;
      *buffer = text[at++];
      return 1;
    }
    std::string text;
    std::size_t at = 0;
  };
  TextReader reader(std::make_shared<OneByte>("\xEF\xBB\xBF" "a\r\n\r\"b\"\rc\n"));
  EXPECT_EQ(reader.ReadRecord(), "a");
  EXPECT_EQ(reader.ReadRecord(), "");
  EXPECT_EQ(reader.ReadRecord(), "b");
  EXPECT_EQ(reader.ReadRecord(), "c");
  EXPECT_TRUE(reader.AtEnd());
}

TEST_F(StateFileTest, OutOfRangeNumbersKeepTheirStartValue) {
  Read("1D999\r\n1D999\r\n2\r\n");
  EXPECT_EQ(state.ScreenSaverDelay, 0.0f);
  EXPECT_EQ(state.MemoryRegister, 0.0);
  EXPECT_EQ(state.ConstantRegisters[1], 2.0);
}

}  // namespace
}  // namespace quillpad

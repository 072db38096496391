// Reading the records of a text file: lines ended by CR LF, LF or CR alone,
// quoted texts and unquoted fields, byte for byte in code page 437, a piece
// of the file at a time so that a file of any size reads in bounded memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillpad {

// What a read or a write does with a symbolic link at the file's name:
// follow it to its target (CALC.DAT, the exports), or never follow it (the
// files the program keeps for itself: a link is not read, and a write
// replaces the link itself, its target untouched).
enum class Links { Follow, NeverFollow };

// Where a text file's bytes come from, a piece at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills buffer with up to size of the next bytes and says how many; 0 at
  // the end of the file. Throws Failure when the read fails.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// The bytes of a string (the in-memory files of the tests).
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string contents) : data_(std::move(contents)) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

class TextReader {
 public:
  // The longest part of one line that is kept; the rest of a longer line is
  // skipped (no record the programs write comes near it).
  static constexpr std::size_t MaxLineBytes = 64u << 10;

  TextReader() = default;
  explicit TextReader(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {}
  explicit TextReader(std::string contents) : TextReader(std::make_unique<StringSource>(std::move(contents))) {}

  // True when no character is left to read.
  bool AtEnd();
  // Skips leading blanks; a record that starts with a double quote runs to
  // the last double quote of its line (so a quote inside a stored text comes
  // back unchanged; with no closing quote, to the end of the line); any
  // other record runs to the next comma or the end of the line. Then moves
  // to the start of the next line. A UTF-8 byte-order mark at the start of
  // the file is skipped.
  std::string ReadRecord();

 private:
  std::shared_ptr<ByteSource> source_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool ended_ = false;
  // Makes at least one unread byte available; false at the end.
  bool Fill();
};

}  // namespace quillpad

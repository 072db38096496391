// Reading the records of a text file: lines ended by CR LF (or LF), quoted
// texts and unquoted fields, byte for byte in code page 437.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillpad {

class TextReader {
 public:
  TextReader() = default;
  explicit TextReader(std::string contents) : data_(std::move(contents)) {}

  // True when no character is left to read.
  bool AtEnd() const { return pos_ >= data_.size(); }
  // Skips leading blanks; a record that starts with a double quote runs to
  // the last double quote of its line (so a quote inside a stored text comes
  // back unchanged; with no closing quote, to the end of the line); any
  // other record runs to the next comma or the end of the line. Then moves
  // to the start of the next line.
  std::string ReadRecord();

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

}  // namespace quillpad

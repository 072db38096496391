// Record reading for CALC.DAT and the other text files.
#include "console/TextFile.h"

namespace quillpad {

std::string TextReader::ReadRecord() {
  std::size_t lineEnd = data_.find('\n', pos_);
  if (lineEnd == std::string::npos) lineEnd = data_.size();
  std::size_t next = lineEnd < data_.size() ? lineEnd + 1 : lineEnd;
  std::size_t contentEnd = lineEnd;
  // Without the bound, an empty line would test the character before pos_, which for the first
  // line lies outside data_.
  if (contentEnd > pos_ && data_[contentEnd - 1] == '\r') --contentEnd;
  std::string_view line(data_.data() + pos_, contentEnd - pos_);
  // Moved on before parsing, so the early return for a blank line still consumes it.
  pos_ = next;

  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    // The line "say "hi"",7 gives say "hi" and drops the ,7.
    std::size_t close = line.rfind('"');
    return std::string(close == std::string_view::npos ? line : line.substr(0, close));
  }
  // Blanks before the comma stay in the field.
  std::size_t comma = line.find(',');
  return std::string(comma == std::string_view::npos ? line : line.substr(0, comma));
}

}  // namespace quillpad

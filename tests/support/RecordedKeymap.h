// The Linux console keymaps the tests read (tests/console/, recorded on a
// real console): "entry Fn PLAIN SHIFT CTRL" lines of hexadecimal keymap
// entries and "string N TEXT" lines (\e for ESC); other lines ('#'
// comments) are passed over.
#pragma once

#include <istream>
#include <sstream>
#include <string>

#include "terminal/ConsoleKeymap.h"

namespace quillpad {

inline ConsoleKeymap ReadRecordedKeymap(std::istream& in) {
  ConsoleKeymap keymap;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "entry") {
      std::string key;
      fields >> key;
      for (unsigned short& entry : keymap.entries.at(std::stoi(key.substr(1)) - 1)) {
        std::string value;
        fields >> value;
        entry = static_cast<unsigned short>(std::stoul(value, nullptr, 16));
      }
    } else if (kind == "string") {
      int number = 0;
      std::string text;
      fields >> number >> text;
      for (std::size_t at; (at = text.find("\\e")) != std::string::npos;) text.replace(at, 2, "\x1b");
      keymap.functionStrings[number] = text;
    }
  }
  return keymap;
}

}  // namespace quillpad

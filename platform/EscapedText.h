// Text from outside the program (an environment value, a path, a command
// line argument) made safe to show in a message: a control byte in it can
// never reach the terminal as a command.
#pragma once

#include <string>
#include <string_view>

namespace quillpad {

// The UTF-8 text as it is shown in a message: every printable character
// kept, every control character (C0, DEL, C1) and every byte that is no
// UTF-8 written as \xNN (the escape character as \x1b).
std::string EscapedText(std::string_view text);

}  // namespace quillpad

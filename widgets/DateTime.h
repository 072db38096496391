// The date and time banner of the status bar, shared by both programs.
#pragma once

#include "terminal/Console.h"

namespace quillpad {

enum class BannerStyle { Calculator, HelpViewer };

// Writes the date at row 25, column 2 and the time at row 25, column 68 in
// 15 on 4 and leaves the colour at 1 on 7. The calculator's form puts six
// blanks after a two-digit day's year; the help viewer's does not.
void ShowDateTime(Console& console, BannerStyle style = BannerStyle::Calculator);

}  // namespace quillpad

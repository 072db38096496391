// The date and time banner of the status bar, shared by both programs.
#pragma once

#include "terminal/Console.h"

namespace quillpad {

enum class BannerStyle { Calculator, HelpViewer };

// Writes the date and the time in their places on the status bar in the
// banner's colours, and leaves the current colours at the display line's.
// The calculator's form puts six blanks after a two-digit day's year; the
// help viewer's does not.
void ShowDateTime(Console& console, BannerStyle style = BannerStyle::Calculator);

}  // namespace quillpad

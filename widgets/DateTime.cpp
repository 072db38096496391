// The date and time banner: month name, day and year at the left of the
// status bar, a 12-hour time with am or pm at its right.
#include "widgets/DateTime.h"

#include <array>
#include <string>

#include "numbers/NumberText.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

const std::array<const char*, 12> MonthNames = {
    "January ", "February ", "March ",     "April ",   "May ",      "June ",
    "July ",    "August ",   "September ", "October ", "November ", "December ",
};

// The number of two characters of text from position (0-based), or -1 when
// they are not two digits.
int TwoDigits(const std::string& text, std::size_t position) {
  if (text.size() < position + 2) return -1;
  char tens = text[position];
  char units = text[position + 1];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
  return (tens - '0') * 10 + (units - '0');
}

// Up to count characters of text from position; empty past its end.
std::string Slice(const std::string& text, std::size_t position, std::size_t count) {
  return position < text.size() ? text.substr(position, count) : std::string();
}

std::string DateBannerText(const std::string& date, BannerStyle style) {
  // mm-dd-yyyy
  std::string text;
  int month = TwoDigits(date, 0);
  if (month >= 1 && month <= 12) text = MonthNames[static_cast<std::size_t>(month - 1)];
  int day = TwoDigits(date, 3);
  if (day >= 0 && day < 10) {
    text += static_cast<char>('0' + day);
  } else {
    text += Slice(date, 3, 2);
  }
  text += ", ";
  text += Slice(date, 6, 4);
  if (style == BannerStyle::Calculator && day >= 10) text += "      ";
  return text;
}

std::string TimeBannerText(const std::string& time) {
  // hh:mm:ss, 24-hour
  int hour = TwoDigits(time, 0);
  std::string hourText;
  const char* suffix = " am";
  if (hour == 12) {
    hourText = "12";
    suffix = " pm";
  } else if (hour >= 13 && hour <= 23) {
    hourText = NumberToText(hour - 12);
    suffix = " pm";
  } else if (hour == 10 || hour == 11) {
    hourText = Slice(time, 0, 2);
  } else if (hour >= 1 && hour <= 9) {
    hourText = std::string(" ") + time[1];
  } else {
    hourText = "12";
  }
  return hourText + Slice(time, 2, 6) + suffix;
}

}  // namespace

void ShowDateTime(Console& console, BannerStyle style) {
  std::string date = DateBannerText(console.CurrentDateText(), style);
  std::string time = TimeBannerText(console.CurrentTimeText());
  SetColours(console, ColourRole::Banner);
  console.MoveCursor(Layout::BannerDate.row, Layout::BannerDate.column, false);
  console.WriteText(date);
  console.MoveCursor(Layout::BannerTime.row, Layout::BannerTime.column, false);
  console.WriteText(time);
  SetColours(console, ColourRole::DisplayLine);
}

}  // namespace quillpad

// The help viewer's fixed topic table: for each of the 26 topics its index
// label and its page of 15 text lines, as code page 437 byte strings.
#pragma once

#include <array>
#include <string_view>

namespace quillpad {

inline constexpr int HelpTopicCount = 26;
inline constexpr int HelpPageLines = 15;
inline constexpr int HelpLineWidth = 58;

struct HelpTopic {
  // The index label with its blanks: 27 characters in the left column,
  // 28 in the right one. It is also the title of the topic's page.
  std::string_view Label;
  // The page text; an empty line is an empty text.
  std::array<std::string_view, HelpPageLines> Lines;
};

// Topic t (1 to 26).
const HelpTopic& HelpTopicAt(int topic);

// Row and column of topic t's label on the help index.
int IndexRow(int topic);
int IndexColumn(int topic);

// The topic whose label on the help index covers the cell (row, column);
// 0 for a cell outside every label.
int TopicAt(int row, int column);

// Column of the page title: floor(39 - L / 2), L being the label's length
// without its trailing blanks.
int TitleColumn(int topic);

}  // namespace quillpad

// The code page 437 box, arrow and block characters that the screens draw
// with, named once. D marks the double-lined ones; 1 the single-lined
// corners of the boxes with double tops.
#pragma once

namespace quillpad::Glyph {

inline constexpr char RightArrow = '\x10';   // 16
inline constexpr char LeftArrow = '\x11';    // 17
inline constexpr char UpArrow = '\x18';      // 24
inline constexpr char DownArrow = '\x19';    // 25
inline constexpr char LightShade = '\xB0';   // 176
inline constexpr char MediumShade = '\xB1';  // 177
inline constexpr char Vertical = '\xB3';     // 179
inline constexpr char DownLeft1 = '\xB8';    // 184
inline constexpr char DTeeLeft = '\xB9';     // 185
inline constexpr char DVertical = '\xBA';    // 186
inline constexpr char DDownLeft = '\xBB';    // 187
inline constexpr char DUpLeft = '\xBC';      // 188
inline constexpr char UpLeft1 = '\xBE';      // 190
inline constexpr char Horizontal = '\xC4';   // 196
inline constexpr char DUpRight = '\xC8';     // 200
inline constexpr char DDownRight = '\xC9';   // 201
inline constexpr char DTeeUp = '\xCA';       // 202
inline constexpr char DTeeDown = '\xCB';     // 203
inline constexpr char DTeeRight = '\xCC';    // 204
inline constexpr char DHorizontal = '\xCD';  // 205
inline constexpr char DCross = '\xCE';       // 206
inline constexpr char UpRight1 = '\xD4';     // 212
inline constexpr char DownRight1 = '\xD5';   // 213
inline constexpr char FullBlock = '\xDB';    // 219

}  // namespace quillpad::Glyph

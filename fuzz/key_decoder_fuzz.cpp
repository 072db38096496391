// libFuzzer target for the terminal's key sequences: any bytes, fed as the
// terminal sends them with pauses and recognised keys in between, on a
// terminal or on the Linux console with its keymap's F keys and a shift
// state, decode without a crash into empty, one-character, NUL + scan-code
// or mouse keys only.
// Built with clang as an option of the main build (see fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillpad;
  KeyboardLayout layout;
  layout.shiftedFunctionKeysAreF11 = size > 0 && (data[0] & 1);
  if (size > 0 && (data[0] & 2)) {
    // The Linux console's F keys from a keymap like the kernel's own: F1-F10
    // plain and with Ctrl the same string, with Shift F11-F20's.
    static const ConsoleKeyTable consoleKeys = [] {
      static constexpr const char* strings[] = {"[[A", "[[B", "[[C", "[[D", "[[E", "[17~", "[18~",
                                                "[19~", "[20~", "[21~", "[23~", "[24~", "[25~", "[26~",
                                                "[28~", "[29~", "[31~", "[32~", "[33~", "[34~"};
      ConsoleKeymap keymap;
      for (int n = 0; n < 10; ++n) {
        const auto plain = static_cast<unsigned short>(0x0100 + n);
        keymap.entries[n] = {plain, static_cast<unsigned short>(0x010a + n), plain};
      }
      for (int f = 0; f < 20; ++f) keymap.functionStrings[f] = std::string("\x1b") + strings[f];
      return BuildConsoleKeyTable(keymap);
    }();
    layout.consoleKeys = consoleKeys;
  }
  KeyDecoder decoder(layout);
  const unsigned shiftState = size > 1 ? data[1] : 0;
  decoder.ReadShiftStateWith([shiftState] { return shiftState; });
  for (size_t i = 0; i < size; ++i) {
    // A byte 0xFF stands for a pause of the input (the escape delay ran out);
    // 0xFE and the byte after it for a key the terminal library recognised:
    // function key 0-63, one of the named keys, or (0xF0 and above) the
    // start of a mouse report that terminfo's kmous names.
    if (data[i] == 0xFF) {
      decoder.InputPaused();
    } else if (data[i] == 0xFE && i + 1 < size) {
      const uint8_t which = data[++i];
      if (which >= 0xF0) {
        decoder.PushBoundString(which & 1 ? "\x1b[M" : "\x1b[<");
      } else if (which < 64) {
        decoder.PushFunctionKey(which);
      } else {
        decoder.PushNamedKey(static_cast<NamedKey>(which % (static_cast<int>(NamedKey::BackTab) + 1)));
      }
    } else {
      decoder.PushCharacter(data[i]);
    }
    while (decoder.HasKey()) {
      KeyCode key = decoder.TakeKey();
      if (key.IsMouse()) {
        const MouseEvent event = key.Mouse();
        if (event.row < 1 || event.column < 1 || event.row > 255 || event.column > 255) std::abort();
        continue;
      }
      if (key.Text().size() > 2) std::abort();
      if (key.IsExtended() && key.Text()[0] != '\0') std::abort();
    }
  }
  decoder.InputPaused();
  while (decoder.HasKey()) decoder.TakeKey();
  if (decoder.Pending()) std::abort();
  return 0;
}

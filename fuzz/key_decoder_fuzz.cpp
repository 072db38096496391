// libFuzzer target for the terminal's key sequences: any bytes, fed as the
// terminal sends them with pauses in between, decode without a crash into
// empty, one-character or NUL + scan-code keys only.
// Built apart from the main build with clang (see fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillpad;
  KeyboardLayout layout;
  layout.shiftedFunctionKeysAreF11 = size > 0 && (data[0] & 1);
  KeyDecoder decoder(layout);
  for (size_t i = 0; i < size; ++i) {
    // A byte 0xFF stands for a pause of the input (the escape delay ran out).
    if (data[i] == 0xFF) {
      decoder.InputPaused();
    } else {
      decoder.PushCharacter(data[i]);
    }
    while (decoder.HasKey()) {
      KeyCode key = decoder.TakeKey();
      if (key.Text().size() > 2) std::abort();
      if (key.IsExtended() && key.Text()[0] != '\0') std::abort();
    }
  }
  decoder.InputPaused();
  while (decoder.HasKey()) decoder.TakeKey();
  if (decoder.Pending()) std::abort();
  return 0;
}

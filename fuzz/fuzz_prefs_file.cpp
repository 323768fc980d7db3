// The save file reader: any bytes are either refused with a reason or read into entries that the
// writer writes back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/PrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const slap::PrefsParseResult r = slap::ParsePrefsFile(text);
  if (r.ok) {
    // The format has one spelling of everything, so a sound file is exactly what we would write.
    if (slap::FormatPrefsFile(r.data.generation, r.data.entries) != text) std::abort();
  } else if (r.error.empty()) {
    std::abort();
  }
  return 0;
}

// The input-script parser: any text is either a script in time order or refused at a line that
// exists, with a message.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const slap::app::Script s = slap::app::ParseScript(text);
  if (s.error) {
    if (s.error->line < 1 || s.error->message.empty() || !s.actions.empty()) std::abort();
    return 0;
  }
  double last = 0;
  for (const auto& a : s.actions) {
    if (!(a.time >= last) || a.time > slap::app::kMaxScriptSeconds) std::abort();
    last = a.time;
  }
  return 0;
}

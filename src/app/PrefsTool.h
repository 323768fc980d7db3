// `slapduel prefs list | get KEY | set KEY VALUE | reset`: reads and edits the save through the
// same store the game uses. Only the game's twelve keys and int32 values are accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/CommandLine.h"

namespace slap::app {

// Exit code: 0 done, 1 the save could not be written, 2 refused (unknown key, bad value).
int RunPrefsTool(const PrefsCommand& command);

// A decimal whole number within int32, nothing else (no sign tricks, no spaces, no fractions).
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace slap::app

// The game's sounds, made from nothing at start-up. A clip is chosen by its name, case-blind:
//   "slap1".."slap6" (any name starting "slap" or "hit"), "ouch1".."ouch3", "oh1".."oh3",
//   "cheer1".."cheer3", "coin" (a jingle that loops seamlessly over the clip's length);
// a trailing number picks the variant, and any other name gets a short blip.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace slap::desktop {

// Interleaved stereo 16-bit samples at `rate`, `seconds` long (the clip's length; a sound that
// ends sooner is padded with silence so the length the engine assumes stays true).
std::vector<int16_t> SynthesizeClip(std::string_view name, float seconds, int rate);

}  // namespace slap::desktop

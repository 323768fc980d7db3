// The duel's sounds, found by name when they play: each is an audio source on a scene object.
#pragma once

#include <string>

namespace slap {

class Engine;

void PlaySound(Engine& engine, const std::string& name);
void StopSound(Engine& engine, const std::string& name);
// One of the six slap sounds below "Sounds", drawn at random.
void PlaySlapSound(Engine& engine);

}  // namespace slap

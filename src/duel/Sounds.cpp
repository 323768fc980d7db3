/*
 * Plays and stops audio sources by object name, except slap sounds, which are picked by child
 * index.
 */
#include "duel/Sounds.h"

#include "core/Engine.h"
#include "core/Media.h"

namespace slap {

void PlaySound(Engine& engine, const std::string& name) {
  engine.Require(name).Require<AudioSource>().Play();
}

void StopSound(Engine& engine, const std::string& name) {
  engine.Require(name).Require<AudioSource>().Stop();
}

void PlaySlapSound(Engine& engine) {
  // The upper bound is exclusive: k is 0 to 5, so "Sounds" needs at least six children.
  const int k = engine.random().Range(0, 6);
  engine.Require("Sounds").transform().GetChild(k).Require<AudioSource>().Play();
}

}  // namespace slap

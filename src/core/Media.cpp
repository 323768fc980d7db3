#include "core/Media.h"

#include "core/Engine.h"

namespace slap {

void AudioSource::Play() {
  playing_ = true;
  startedAt_ = engine().time().unscaledTime;
  ++playSerial_;
}

void AudioSource::Stop() {
  if (playing_) ++stopSerial_;
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  return engine().time().unscaledTime < startedAt_ + clip->length;
}

void ParticleEffect::Play(bool withChildren) {
  playing_ = true;
  startedAt_ = engine().time().time;
  ++playSerial_;
  if (!withChildren) return;
  for (Transform* child : transform().children()) {
    if (auto* fx = child->object().GetComponent<ParticleEffect>()) fx->Play(true);
  }
}

void ParticleEffect::Stop(bool withChildren) {
  playing_ = false;
  if (!withChildren) return;
  for (Transform* child : transform().children()) {
    if (auto* fx = child->object().GetComponent<ParticleEffect>()) fx->Stop(true);
  }
}

bool ParticleEffect::isPlaying() const {
  if (!playing_) return false;
  return loop || engine().time().time < startedAt_ + duration;
}

}  // namespace slap

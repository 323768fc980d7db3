#include "core/Media.h"

#include "core/Engine.h"

namespace slap {

namespace {

// Every effect in the subtree below `t`, also under objects that carry no effect themselves
// (an effect is often a holder object with the emitters a level or two further down).
template <class Fn>
void ForEachEffectBelow(const Transform& t, const Fn& fn) {
  for (Transform* child : t.children()) {
    for (const auto& c : child->object().components()) {
      if (auto* fx = dynamic_cast<ParticleEffect*>(c.get())) fn(*fx);
    }
    ForEachEffectBelow(*child, fn);
  }
}

}  // namespace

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
  if (withChildren) ForEachEffectBelow(transform(), [](ParticleEffect& fx) { fx.Play(false); });
}

void ParticleEffect::Stop(bool withChildren) {
  playing_ = false;
  if (withChildren) ForEachEffectBelow(transform(), [](ParticleEffect& fx) { fx.Stop(false); });
}

bool ParticleEffect::isPlaying() const {
  if (!playing_) return false;
  return loop || engine().time().time < startedAt_ + duration;
}

void SoundSwitch::OnFrame() {
  UiText* text = label.get();
  if (!text) return;
  const char* want = on ? "SOUND: ON" : "SOUND: OFF";
  if (text->text != want) text->text = want;
}

}  // namespace slap

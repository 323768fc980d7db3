/*
 * Makes the page's sound follow the scene: each Sync compares what a voice last applied (play and
 * stop counters, sounding state, gain) with what its AudioSource says now, and sends OpenAL the
 * differences. Start comes first, since it opens the device and prepares the clips already in the
 * scene; without a context Sync does nothing. Voices share the cached buffers, which live until
 * the destructor.
 */
#include "platform/web/PageSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Engine.h"
#include "platform/desktop/Synth.h"

namespace slap::web {

PageSound::~PageSound() {
  // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still uses.
  for (auto& [source, voice] : voices_) Release(voice);
  for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void PageSound::Start(Engine& engine, bool muted) {
  muted_ = muted;
  device_ = alcOpenDevice(nullptr);
  if (device_) context_ = alcCreateContext(device_, nullptr);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    engine.log().Warning("No audio in this browser: running silent");
    return;
  }
  ALCint rate = 0;
  alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
  if (rate > 0) rate_ = rate;
  for (Component* c : engine.ObjectsOfType<AudioSource>()) {
    const auto* source = static_cast<const AudioSource*>(c);
    if (source->clip) BufferFor(*source->clip);
  }
  engine.log().Info("Page: sound through Web Audio at " + std::to_string(rate_) + " Hz");
}

ALuint PageSound::BufferFor(const AudioClip& clip) {
  // The length decides how long the engine thinks the clip plays, so two clips of one name but
  // different lengths are different sounds.
  const ClipKey key{clip.name, static_cast<int>(std::lround(std::max(clip.length, 0.02f) * 1000))};
  if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
  // The length is taken back from the key, so the buffer suits each clip that rounds to it: 0.2504
  // s and 0.2496 s both give 250 and share one 0.25 s sound, while 0.001 s is raised to 20 ms.
  const std::vector<int16_t> samples =
      desktop::SynthesizeClip(key.first, static_cast<float>(key.second) / 1000, rate_);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), rate_);
  buffers_[key] = buffer;
  return buffer;
}

void PageSound::Release(Voice& voice) {
  if (!voice.al) return;
  alSourceStop(voice.al);
  alDeleteSources(1, &voice.al);
  voice.al = 0;
}

void PageSound::Sync(Engine& engine) {
  if (!context_) return;
  for (Component* c : engine.ObjectsOfType<AudioSource>()) {
    auto* source = static_cast<AudioSource*>(c);
    Voice& voice = voices_[source];
    if (voice.source.get() != source) {
      // First sight of this source (or a new one where a destroyed one lived).
      Release(voice);
      // A fresh voice has counters of 0, so a source whose play counter has already moved on
      // starts in this same pass. Its gain of -1 lies outside 0 to 1, which makes the first level
      // go out.
      voice = Voice{};
      voice.source = source;
      alGenSources(1, &voice.al);
    }
    // Stops are handled before plays, so a source stopped and then played again since the last
    // pass ends up sounding.
    if (source->stopSerial() != voice.stopSerial) {
      voice.stopSerial = source->stopSerial();
      alSourceStop(voice.al);
      voice.sounding = false;
    }
    if (source->playSerial() != voice.playSerial) {
      voice.playSerial = source->playSerial();
      // Play restarts a source that is already sounding, like the engine's own clock does.
      alSourceStop(voice.al);
      if (source->clip && source->isPlaying() && source->isActiveAndEnabled()) {
        alSourcei(voice.al, AL_BUFFER, static_cast<ALint>(BufferFor(*source->clip)));
        alSourcei(voice.al, AL_LOOPING, source->loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(voice.al);
        voice.sounding = true;
      }
    }
    // Ends the sound when the source is no longer playing or enabled, even if its stop counter has
    // not moved.
    if (voice.sounding && (!source->isPlaying() || !source->isActiveAndEnabled())) {
      alSourceStop(voice.al);
      voice.sounding = false;
    }
    const float gain = muted_ ? 0.f : std::clamp(source->volume, 0.f, 1.f);
    if (gain != voice.gain) {
      voice.gain = gain;
      alSourcef(voice.al, AL_GAIN, gain);
    }
  }
  // Sources that were destroyed (a scene load) take their sound with them.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->second.source.get()) {
      Release(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace slap::web

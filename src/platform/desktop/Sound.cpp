#include "platform/desktop/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "platform/desktop/Synth.h"

namespace slap::desktop {

namespace {
constexpr int kChannels = 32;
}

Sound::~Sound() {
  Close();
}

Sound::ClipKey Sound::KeyOf(const AudioClip& clip) {
  // The length decides how long the engine thinks the clip plays, so two clips of one name but
  // different lengths are different sounds.
  return {clip.name, static_cast<int>(std::lround(std::max(clip.length, 0.02f) * 1000))};
}

void Sound::Start(Engine& engine, bool muted) {
  muted_ = muted;
  if (state_ != State::Idle) return;
  log_ = &engine.log();
  for (Component* c : engine.ObjectsOfType<AudioSource>()) {
    const auto* source = static_cast<const AudioSource*>(c);
    if (source->clip) preload_.push_back(KeyOf(*source->clip));
  }
  // The impact layers are the window's own.
  preload_.push_back(KeyOf(AudioClip{"thump", 0.45f}));
  preload_.push_back(KeyOf(AudioClip{"crack", 0.2f}));
  state_ = State::Opening;
  // Only the opener touches the mixer until openerDone_ says it has finished.
  opener_ = SDL_CreateThread(
      [](void* self) {
        static_cast<Sound*>(self)->RunOpener();
        return 0;
      },
      "slapduel-audio", this);
  if (!opener_) {
    openerError_ = SDL_GetError();
    openerDone_.store(true, std::memory_order_release);
  }
}

void Sound::RunOpener() {
  // Making the clips takes a good share of a small machine's start-up: let the first frame go
  // first.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
  openerOk_ = OpenDevice(openerError_);
  if (openerOk_) {
    for (const ClipKey& key : preload_) {
      if (!chunks_.count(key)) MakeChunk(key);
    }
  }
  openerDone_.store(true, std::memory_order_release);
}

void Sound::ReportSilence() {
  state_ = State::Silent;
  if (log_) log_->Warning("No audio device (" + openerError_ + "): running silent");
}

bool Sound::OpenDevice(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // No format changes allowed: SDL converts for us, so the synthesised samples always fit.
  if (Mix_OpenAudioDevice(rate_, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, 0);
  return true;
}

void Sound::Close() {
  if (opener_) {
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
  }
  if (state_ == State::Opening) {
    if (openerOk_) {
      state_ = State::Open;
    } else {
      ReportSilence();
    }
  }
  if (state_ == State::Open) {
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : chunks_) Mix_FreeChunk(chunk->chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  chunks_.clear();
  voices_.clear();
  state_ = State::Idle;
}

Mix_Chunk* Sound::MakeChunk(const ClipKey& key) {
  auto made = std::make_unique<Chunk>();
  made->samples = SynthesizeClip(key.first, static_cast<float>(key.second) / 1000, rate_);
  made->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made->samples.data()),
                                  static_cast<Uint32>(made->samples.size() * sizeof(int16_t)));
  Mix_Chunk* chunk = made->chunk;
  chunks_[key] = std::move(made);
  return chunk;
}

Mix_Chunk* Sound::ChunkFor(const AudioClip& clip) {
  const ClipKey key = KeyOf(clip);
  auto it = chunks_.find(key);
  return it != chunks_.end() ? it->second->chunk : MakeChunk(key);
}

void Sound::Impact(float strength, bool perfect) {
  if (state_ != State::Open || muted_) return;
  const auto play = [&](const char* name, float length, float level) {
    Mix_Chunk* chunk = ChunkFor(AudioClip{name, length});
    const int channel = chunk ? Mix_PlayChannel(-1, chunk, 0) : -1;
    if (channel < 0) return;
    // Not owned by any source: a voice that finds its channel taken lets it go.
    if (channel < kChannels) channelOwner_[static_cast<size_t>(channel)] = 0;
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(level, 0.f, 1.f) * MIX_MAX_VOLUME)));
  };
  play("thump", 0.45f, 0.25f + 0.6f * strength);
  if (perfect) play("crack", 0.2f, 0.8f);
}

void Sound::Halt(Voice& voice) {
  if (voice.channel >= 0 && channelOwner_[static_cast<size_t>(voice.channel)] == voice.id) {
    Mix_HaltChannel(voice.channel);
    channelOwner_[static_cast<size_t>(voice.channel)] = 0;
  }
  voice.channel = -1;
}

void Sound::Sync(Engine& engine) {
  if (state_ == State::Opening && openerDone_.load(std::memory_order_acquire)) {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    if (openerOk_) {
      state_ = State::Open;
      const char* driver = SDL_GetCurrentAudioDriver();
      engine.log().Info(std::string("Window: sound through ") + (driver ? driver : "SDL") + ", " +
                        std::to_string(chunks_.size()) + " clips made");
    } else {
      ReportSilence();
    }
  }
  if (state_ != State::Open) return;
  for (Component* c : engine.ObjectsOfType<AudioSource>()) {
    auto* source = static_cast<AudioSource*>(c);
    Voice& voice = voices_[source];
    if (voice.source.get() != source) {
      // First sight of this source (or a new one where a destroyed one lived).
      Halt(voice);
      voice = Voice{};
      voice.source = source;
      voice.id = nextVoiceId_++;
    }
    // A channel that finished, or that another voice took over, is no longer ours.
    if (voice.channel >= 0 && (channelOwner_[static_cast<size_t>(voice.channel)] != voice.id ||
                               !Mix_Playing(voice.channel))) {
      if (channelOwner_[static_cast<size_t>(voice.channel)] == voice.id) {
        channelOwner_[static_cast<size_t>(voice.channel)] = 0;
      }
      voice.channel = -1;
    }
    if (source->stopSerial() != voice.stopSerial) {
      voice.stopSerial = source->stopSerial();
      Halt(voice);
    }
    if (source->playSerial() != voice.playSerial) {
      voice.playSerial = source->playSerial();
      // Play restarts a source that is already sounding, like the engine's own clock does.
      Halt(voice);
      if (source->clip && source->isPlaying() && source->isActiveAndEnabled()) {
        Mix_Chunk* chunk = ChunkFor(*source->clip);
        const int channel = chunk ? Mix_PlayChannel(-1, chunk, source->loop ? -1 : 0) : -1;
        if (channel >= 0 && channel < kChannels) {
          voice.channel = channel;
          channelOwner_[static_cast<size_t>(channel)] = voice.id;
        }
      }
    }
    if (voice.channel >= 0 && (!source->isPlaying() || !source->isActiveAndEnabled())) Halt(voice);
    if (voice.channel >= 0) {
      const float level = muted_ ? 0.f : std::clamp(source->volume, 0.f, 1.f);
      Mix_Volume(voice.channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
    }
  }
  // Sources that were destroyed (a scene load) take their sound with them.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->second.source.get()) {
      Halt(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace slap::desktop

// Plays what the scene's AudioSources say through Emscripten's OpenAL (Web Audio underneath):
// each source is followed by its play and stop counters and gets an OpenAL source of its own.
// Clips are synthesised from their names, as in the window (see Synth.h). Browsers keep audio
// suspended until the player first touches the page; the page resumes it then.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/Media.h"
#include "core/Object.h"

namespace slap {
class Engine;
}

namespace slap::web {

class PageSound {
 public:
  ~PageSound();
  void Start(Engine& engine, bool muted);
  // Starts, stops and levels OpenAL sources to match the scene's. Once per frame.
  void Sync(Engine& engine);
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

 private:
  struct Voice {
    Ref<AudioSource> source;
    uint32_t playSerial = 0;
    uint32_t stopSerial = 0;
    ALuint al = 0;
    bool sounding = false;
    float gain = -1;
  };
  using ClipKey = std::pair<std::string, int>;  // name, length in milliseconds
  ALuint BufferFor(const AudioClip& clip);
  void Release(Voice& voice);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool muted_ = false;
  int rate_ = 44100;
  std::map<ClipKey, ALuint> buffers_;
  std::unordered_map<const AudioSource*, Voice> voices_;
};

}  // namespace slap::web

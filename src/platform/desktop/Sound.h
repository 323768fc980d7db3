// Plays what the scene's AudioSources say, through SDL2_mixer: each source is followed by its
// play and stop counters and mapped onto a mixer channel. Clips are synthesised from their
// names (see Synth.h). The device is opened on a helper thread, because probing for one can
// take a tenth of a second that the first frame should not wait for; until it is open, and
// for good when there is none, the game is silent.
#pragma once

#include <SDL_mixer.h>
#include <SDL_thread.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Media.h"
#include "core/Object.h"

namespace slap {
class Engine;
class Log;
}  // namespace slap

namespace slap::desktop {

class Sound {
 public:
  ~Sound();
  // Starts opening the device and making the clips the scene's sources refer to.
  void Start(Engine& engine, bool muted);
  // Once the device is open: starts, stops and levels channels to match the sources. Call once
  // per frame.
  void Sync(Engine& engine);
  void Close();
  // A slap landed: layers a boom under the scene's slap sound, as loud as the slap is strong
  // (0..1), and a crack on a perfect one.
  void Impact(float strength, bool perfect);
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

 private:
  struct Chunk {
    std::vector<int16_t> samples;
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    Ref<AudioSource> source;
    uint32_t playSerial = 0;
    uint32_t stopSerial = 0;
    int channel = -1;
    uint64_t id = 0;
  };
  using ClipKey = std::pair<std::string, int>;  // name, length in milliseconds
  static ClipKey KeyOf(const AudioClip& clip);
  void ReportSilence();
  bool OpenDevice(std::string& error);
  void RunOpener();
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  Mix_Chunk* MakeChunk(const ClipKey& key);
  void Halt(Voice& voice);

  enum class State { Idle, Opening, Open, Silent };
  State state_ = State::Idle;
  SDL_Thread* opener_ = nullptr;  // an SDL thread, so SDL frees what it keeps per thread
  std::atomic<bool> openerDone_{false};
  bool openerOk_ = false;
  std::string openerError_;
  std::vector<ClipKey> preload_;
  Log* log_ = nullptr;

  bool muted_ = false;
  int rate_ = 44100;
  std::map<ClipKey, std::unique_ptr<Chunk>> chunks_;
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::vector<uint64_t> channelOwner_;
  uint64_t nextVoiceId_ = 1;
};

}  // namespace slap::desktop

// Media components: sound sources, particle effects, lights, lens flares, mesh and sprite
// renderers and the camera. Headless they keep their state and timing so tests can observe them;
// the window draws and plays what they say.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Ui.h"

namespace slap {

// A sound. The front end synthesises the samples from `name`; the length is what the engine
// uses to tell when it stops playing.
struct AudioClip {
  std::string name;
  float length = 1;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  float volume = 1;

  void Play();
  void Stop();
  // True from Play until the clip's length has passed (real time), or until Stop when looping.
  bool isPlaying() const;
  // Bumped by every Play and Stop so the front end can follow without callbacks.
  uint32_t playSerial() const { return playSerial_; }
  uint32_t stopSerial() const { return stopSerial_; }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
  uint32_t playSerial_ = 0;
  uint32_t stopSerial_ = 0;
};

class ParticleEffect : public Component {
 public:
  enum class Style { Sparks, Confetti, Glow };
  Style style = Style::Sparks;
  Color color{1, 0.9f, 0.5f, 1};
  float duration = 1;  // seconds of scaled time
  bool loop = false;
  int count = 24;

  // Plays this effect and, by default, every effect below it.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  bool isPlaying() const;
  double startedAt() const { return startedAt_; }
  uint32_t playSerial() const { return playSerial_; }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
  uint32_t playSerial_ = 0;
};

class Light : public Component {
 public:
  enum class Type { Point, Directional, Spot };
  Type type = Type::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
};

class LensFlare : public Component {
 public:
  Color color{1, 0.95f, 0.8f, 1};
  float brightness = 1;
};

class MeshRenderer : public Component {
 public:
  // Unit-sized, each filling the cube -0.5..0.5 (the plane lies at y = 0); the scale sizes it.
  // The last four are the fighters' sculpted shapes: a box with softly rounded edges, a torso
  // (broad chest, narrower waist), a head (round skull, narrower jaw) and an open hand (a flat
  // palm with a thumb on its -X side, fingers towards -Y).
  enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, RoundedBox, Torso, Head, Hand };
  Primitive primitive = Primitive::Box;
  Color color{0.8f, 0.8f, 0.8f, 1};
};

// The game's sound switch, for a button on a settings panel. The window plays nothing while it
// is off and keeps it in step with its own mute key; `label` (when set) reads "SOUND ON" or
// "SOUND OFF".
class SoundSwitch : public Behaviour {
 public:
  bool on = true;
  Ref<UiText> label;
  void Flip() { on = !on; }
  void OnFrame() override;
};

class SpriteRenderer : public Component {
 public:
  std::string sprite;
  int sortingOrder = 0;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};  // world units
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 200;
  Color background{0.32f, 0.55f, 0.85f, 1};
};

}  // namespace slap

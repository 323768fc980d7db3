// Media components headless: sounds end by their clip's length in real time, particle effects by
// their duration in game time and reach the effects below them; a renderer or light switched off
// leaves its object and the other components running.
#include "core/Media.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "support/HeadlessFixture.h"

namespace slap {
namespace {

class MediaComponents : public testing::HeadlessTest {
 protected:
  AudioSource& MakeSound(float length, bool loop = false) {
    auto& s = engine.CreateObject("p_hit1").AddComponent<AudioSource>();
    s.clip = std::make_shared<AudioClip>(AudioClip{"p_hit1", length});
    s.loop = loop;
    return s;
  }
};

TEST_F(MediaComponents, SoundStopsPlayingAtTheEndOfItsClipInRealTime) {
  AudioSource& sound = MakeSound(0.5f);
  Frames();
  EXPECT_FALSE(sound.isPlaying());
  sound.Play();
  EXPECT_TRUE(sound.isPlaying());
  Run(0.4);
  EXPECT_TRUE(sound.isPlaying());
  Run(0.15);
  EXPECT_FALSE(sound.isPlaying());

  // A paused game (time scale 0) does not hold a sound back.
  engine.time().timeScale = 0;
  sound.Play();
  Run(0.3);
  EXPECT_TRUE(sound.isPlaying());
  Run(0.3);
  EXPECT_FALSE(sound.isPlaying());
}

TEST_F(MediaComponents, PlayAgainRestartsTheClip) {
  AudioSource& sound = MakeSound(0.5f);
  sound.Play();
  Run(0.4);
  sound.Play();
  Run(0.4);
  EXPECT_TRUE(sound.isPlaying());  // 0.8 s after the first Play, 0.4 s after the second
  EXPECT_EQ(sound.playSerial(), 2u);
  Run(0.2);
  EXPECT_FALSE(sound.isPlaying());
}

TEST_F(MediaComponents, LoopingSoundPlaysUntilStopped) {
  AudioSource& sound = MakeSound(0.5f, /*loop=*/true);
  sound.Play();
  Run(3);
  EXPECT_TRUE(sound.isPlaying());
  sound.Stop();
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_EQ(sound.stopSerial(), 1u);
  sound.Stop();  // stopping a silent source is nothing to follow
  EXPECT_EQ(sound.stopSerial(), 1u);
  Frames();
  EXPECT_FALSE(sound.isPlaying());
}

TEST_F(MediaComponents, StopEndsAOneShotAndASourceWithoutClipNeverPlays) {
  AudioSource& sound = MakeSound(2);
  sound.Play();
  Frames();
  sound.Stop();
  EXPECT_FALSE(sound.isPlaying());
  Run(0.5);
  EXPECT_FALSE(sound.isPlaying());

  auto& silent = engine.CreateObject("cheer1").AddComponent<AudioSource>();
  silent.Play();
  EXPECT_FALSE(silent.isPlaying());
}

class MediaParticles : public MediaComponents {
 protected:
  // Hit > [Sparks, Holder > Dust]: the holder carries no effect of its own.
  void SetUp() override {
    SceneObject& hit = engine.CreateObject("HitPartical");
    root = &hit.AddComponent<ParticleEffect>();
    sparks = &engine.CreateObject("Sparks", &hit).AddComponent<ParticleEffect>();
    SceneObject& holder = engine.CreateObject("Holder", &hit);
    dust = &engine.CreateObject("Dust", &holder).AddComponent<ParticleEffect>();
    for (ParticleEffect* fx : {root, sparks, dust}) fx->duration = 1;
  }

  ParticleEffect* root = nullptr;
  ParticleEffect* sparks = nullptr;
  ParticleEffect* dust = nullptr;
};

TEST_F(MediaParticles, PlayAndStopReachEveryEffectBelow) {
  root->Play();
  EXPECT_TRUE(root->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_TRUE(dust->isPlaying());
  root->Stop();
  EXPECT_FALSE(root->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_FALSE(dust->isPlaying());

  root->Play(/*withChildren=*/false);
  EXPECT_TRUE(root->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_FALSE(dust->isPlaying());
  sparks->Play();
  root->Stop(/*withChildren=*/false);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());
}

TEST_F(MediaParticles, OneShotPlaysForItsDurationOfGameTime) {
  dust->duration = 3;
  root->Play();
  const uint32_t serial = sparks->playSerial();
  Run(0.5);
  EXPECT_TRUE(root->isPlaying());

  // Paused: the effects stand still and keep playing.
  engine.time().timeScale = 0;
  Run(2);
  EXPECT_TRUE(root->isPlaying());
  engine.time().timeScale = 1;
  Run(0.6);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_TRUE(dust->isPlaying());  // its own, longer duration
  Run(2);
  EXPECT_FALSE(dust->isPlaying());
  EXPECT_EQ(sparks->playSerial(), serial);  // nothing replayed it on the way
}

TEST_F(MediaParticles, LoopingEffectPlaysUntilStopped) {
  sparks->loop = true;
  root->Play();
  Run(5);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());
  root->Stop();
  EXPECT_FALSE(sparks->isPlaying());
}

// Ticks so the test can tell the object and its behaviours keep running.
class Ticker : public Behaviour {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};

TEST_F(MediaComponents, SwitchingARendererOffLeavesTheObjectAndItsOtherPartsRunning) {
  SceneObject& light = engine.CreateObject("SLAPLIGHT");
  auto& mesh = light.AddComponent<MeshRenderer>();
  auto& lamp = light.AddComponent<Light>();
  auto& flare = light.AddComponent<LensFlare>();
  auto& sprite = light.AddComponent<SpriteRenderer>();
  auto& ticker = light.AddComponent<Ticker>();

  mesh.SetEnabled(false);
  lamp.SetEnabled(false);
  Frames(3);

  // Switching a renderer or light off touches neither the object nor its other components.
  EXPECT_FALSE(mesh.enabled());
  EXPECT_FALSE(lamp.enabled());
  EXPECT_TRUE(flare.enabled());
  EXPECT_TRUE(sprite.enabled());
  EXPECT_TRUE(light.activeInHierarchy());
  EXPECT_EQ(ticker.frames, 3);

  // Switching the object off leaves the flags as they were set.
  light.SetActive(false);
  Frames();
  light.SetActive(true);
  EXPECT_FALSE(mesh.enabled());
  EXPECT_TRUE(flare.enabled());
  mesh.SetEnabled(true);
  EXPECT_TRUE(mesh.enabled());
}

}  // namespace
}  // namespace slap

// The 3D side of the match scene: the ring the duel takes place in, its lights and camera, the
// effects and sounds the duel plays by name, and the fighters.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

#include "core/Engine.h"
#include "core/Media.h"
#include "duel/EnemyController.h"
#include "duel/PlayerManager.h"
#include "scenes/FighterRig.h"
#include "scenes/MainSceneParts.h"
#include "scenes/Props.h"

namespace slap::main_scene {

namespace {

using P = MeshRenderer::Primitive;

// Halfway between the fighters, where the slaps land.
constexpr float kMidX = 0.685f;
constexpr float kOpponentX = 1.37f;
constexpr float kHeadHeight = 1.74f;

ParticleEffect& Effect(SceneObject& o, ParticleEffect::Style style, Color color, float duration,
                       int count) {
  auto& fx = o.AddComponent<ParticleEffect>();
  fx.style = style;
  fx.color = color;
  fx.duration = duration;
  fx.count = count;
  return fx;
}

void Sound(Engine& e, std::string name, SceneObject* parent, std::string clip, float length,
           bool loop = false) {
  SceneObject& o = e.CreateObject(std::move(name), parent);
  auto& src = o.AddComponent<AudioSource>();
  src.clip = std::make_shared<const AudioClip>(AudioClip{std::move(clip), length});
  src.loop = loop;
}

}  // namespace

void BuildWorld(Engine& e) {
  SceneObject& arena = e.CreateObject("Arena");
  Prop(e, "Floor", &arena, P::Box, Vec3(kMidX, -0.1f, 2), Vec3(26, 0.2f, 26),
       Color{0.23f, 0.27f, 0.33f, 1});
  Prop(e, "Mat", &arena, P::Box, Vec3(kMidX, 0.015f, 0), Vec3(3.4f, 0.03f, 2),
       Color{0.75f, 0.12f, 0.12f, 1});
  Prop(e, "MatLine", &arena, P::Box, Vec3(kMidX, 0.035f, 0), Vec3(0.05f, 0.01f, 1.9f),
       Color{0.95f, 0.95f, 0.95f, 1});
  // A ring open on the camera's side: no front ropes, and no front-left corner post or left
  // ropes, which would stand between the player's camera and the fighters.
  const Color post{0.85f, 0.85f, 0.9f, 1};
  const Color rope{0.9f, 0.2f, 0.2f, 1};
  SceneObject& ring = e.CreateObject("Ring", &arena);
  const Vec3 posts[] = {
      {kMidX - 2.6f, 0.6f, 1.9f}, {kMidX + 2.6f, 0.6f, -1.9f}, {kMidX + 2.6f, 0.6f, 1.9f}};
  int n = 0;
  for (const Vec3& at : posts) {
    Prop(e, "Post" + std::to_string(++n), &ring, P::Cylinder, at, Vec3(0.12f, 1.2f, 0.12f), post);
  }
  for (float y : {0.55f, 0.85f, 1.15f}) {
    const std::string h = std::to_string(static_cast<int>(y * 100));
    Prop(e, "RopeBack" + h, &ring, P::Box, Vec3(kMidX, y, 1.9f), Vec3(5.2f, 0.03f, 0.03f), rope);
    Prop(e, "RopeRight" + h, &ring, P::Box, Vec3(kMidX + 2.6f, y, 0), Vec3(0.03f, 0.03f, 3.8f),
         rope);
  }
  const Color wall{0.22f, 0.26f, 0.42f, 1};
  Prop(e, "WallBack", &arena, P::Box, Vec3(kMidX, 4, 9), Vec3(26, 8, 0.4f), wall);
  Prop(e, "WallLeft", &arena, P::Box, Vec3(-11, 4, 2), Vec3(0.4f, 8, 26), wall);
  Prop(e, "WallRight", &arena, P::Box, Vec3(12.4f, 4, 2), Vec3(0.4f, 8, 26), wall);
  // The crowd's benches, the crowd on them in silhouette, and a few crates behind the ring.
  SceneObject& props = e.CreateObject("Props", &arena);
  for (int i = 0; i < 3; ++i) {
    const float z = 4.2f + 1.4f * static_cast<float>(i);
    Prop(e, "Bench" + std::to_string(i + 1), &props, P::Box, Vec3(kMidX, 0.25f + 0.35f * i, z),
         Vec3(12, 0.5f + 0.7f * i, 1), Color{0.2f, 0.17f, 0.2f, 1});
  }
  // The crowd, in silhouette against the hall: flat shapes cost a software rasteriser a few
  // triangles where modelled fans would cost thousands.
  SceneObject& crowd = e.CreateObject("Crowd", &props);
  const Color shades[] = {{0.09f, 0.08f, 0.13f, 1},
                          {0.07f, 0.09f, 0.14f, 1},
                          {0.12f, 0.08f, 0.1f, 1},
                          {0.08f, 0.11f, 0.11f, 1}};
  int fan = 0;
  for (int row = 0; row < 3; ++row) {
    const float z = 4.2f + 1.4f * static_cast<float>(row) + 0.2f;
    const float seat = 0.5f + 0.7f * static_cast<float>(row);
    for (int k = 0; k < 11; ++k) {
      // Not a parade: each fan a little off the grid, some taller.
      const float jitter = static_cast<float>((k * 7 + row * 3) % 5) * 0.08f;
      const float x = kMidX - 5.4f + 1.05f * static_cast<float>(k) + jitter + 0.3f * row;
      const float tall = 0.9f + 0.12f * static_cast<float>((k + row) % 3);
      const Color shade = shades[(k + row) % 4];
      SceneObject& body = e.CreateObject("Fan" + std::to_string(++fan), &crowd);
      body.transform().SetLocalPosition(Vec3(x, seat + 0.3f * tall, z));
      auto& torso = body.AddComponent<SpriteRenderer>();
      torso.sprite = "circle";
      torso.size = Vec2(0.55f, 0.8f * tall);
      torso.color = shade;
      SceneObject& head = e.CreateObject("Head", &body);
      head.transform().SetLocalPosition(Vec3(0, 0.48f * tall, -0.01f));
      auto& face = head.AddComponent<SpriteRenderer>();
      face.sprite = "circle";
      face.size = Vec2(0.3f, 0.32f);
      face.color = shade;
    }
  }
  Prop(e, "Crate1", &props, P::Box, Vec3(-4.5f, 0.4f, 2.5f), Vec3(0.8f),
       Color{0.6f, 0.45f, 0.25f, 1}, Vec3(0, 20, 0));
  Prop(e, "Crate2", &props, P::Box, Vec3(-4.3f, 1.1f, 2.6f), Vec3(0.6f),
       Color{0.55f, 0.4f, 0.22f, 1}, Vec3(0, -10, 0));
  Prop(e, "Crate3", &props, P::Box, Vec3(6.2f, 0.4f, 3), Vec3(0.8f), Color{0.6f, 0.45f, 0.25f, 1},
       Vec3(0, 35, 0));
  Prop(e, "Barrel", &props, P::Cylinder, Vec3(5.3f, 0.5f, 2.2f), Vec3(0.7f, 1, 0.7f),
       Color{0.3f, 0.45f, 0.6f, 1});

  SceneObject& sun = e.CreateObject("Directional Light");
  sun.transform().SetLocalEulerAngles(Vec3(50, -30, 0));
  auto& sunLight = sun.AddComponent<Light>();
  sunLight.type = Light::Type::Directional;
  sunLight.color = Color{1, 0.96f, 0.9f, 1};
  sunLight.intensity = 0.9f;
  // Hangs over the fighters and blinks when the opponent's hand lands.
  SceneObject& slapLight = e.CreateObject("SLAPLIGHT");
  slapLight.transform().SetLocalPosition(Vec3(kMidX, 3.2f, -0.6f));
  auto& spot = slapLight.AddComponent<Light>();
  spot.type = Light::Type::Point;
  spot.intensity = 1.6f;
  spot.range = 9;
  // Flashes over the player when a reward slap restarts the duel.
  SceneObject& reward = e.CreateObject("RewardLight");
  reward.transform().SetLocalPosition(Vec3(0, 2.6f, -0.3f));
  auto& flare = reward.AddComponent<LensFlare>();
  flare.SetEnabled(false);

  // Starts on the player's side; the duel swings it between the two sides.
  SceneObject& camera = e.CreateObject("Main Camera");
  camera.transform().SetLocalPosition(Vec3(-3.24f, 2.13f, -3.83f));
  camera.transform().SetLocalEulerAngles(Vec3(16.85f, 37.426f, -1.916f));
  camera.AddComponent<Camera>();
}

void BuildEffects(Engine& e) {
  using S = ParticleEffect::Style;
  SceneObject& holder = e.CreateObject("Effects");
  // 1 and 2 burst at the opponent's cheek, 3 and 4 at the player's.
  for (int i = 1; i <= 4; ++i) {
    SceneObject& fx = e.CreateObject("p_hit" + std::to_string(i), &holder);
    const float x = i <= 2 ? kOpponentX - 0.1f : 0.1f;
    fx.transform().SetLocalPosition(Vec3(x, kHeadHeight, 0));
    const Color tint = i % 2 == 1 ? Color{1, 0.85f, 0.3f, 1} : Color{1, 0.5f, 0.2f, 1};
    Effect(fx, S::Glow, tint, 0.35f, 1);
    Effect(e.CreateObject("Sparks", &fx), S::Sparks, tint, 0.5f, 30);
    Effect(e.CreateObject("Stars", &fx), S::Sparks, Color{1, 1, 0.8f, 1}, 0.8f, 8);
    Effect(e.CreateObject("Sweat", &fx), S::Sparks, Color{0.7f, 0.85f, 1, 1}, 0.6f, 12);
  }
  const Color confetti[] = {{1, 0.3f, 0.3f, 1},
                            {0.3f, 0.8f, 1, 1},
                            {1, 0.85f, 0.2f, 1},
                            {0.5f, 1, 0.4f, 1},
                            {0.9f, 0.4f, 1, 1}};
  for (int i = 1; i <= 5; ++i) {
    SceneObject& fx = e.CreateObject(fmt::format("p{}", i), &holder);
    fx.transform().SetLocalPosition(Vec3(-1.2f + 0.9f * static_cast<float>(i - 1), 3.1f, 0.8f));
    Effect(fx, S::Confetti, confetti[i - 1], 2.5f, 60);
    Effect(e.CreateObject("Burst", &fx), S::Glow, confetti[i - 1], 0.4f, 1);
  }
}

void BuildSounds(Engine& e) {
  SceneObject& audio = e.CreateObject("Audio");
  SceneObject& slaps = e.CreateObject("Sounds", &audio);
  const float slapLengths[] = {0.35f, 0.4f, 0.45f, 0.38f, 0.5f, 0.42f};
  for (int i = 1; i <= 6; ++i) {
    Sound(e, "Slap" + std::to_string(i), &slaps, "slap" + std::to_string(i), slapLengths[i - 1]);
  }
  const float ouch[] = {0.6f, 0.7f, 0.55f};
  const float oh[] = {1.1f, 0.9f, 1.3f};
  const float cheer[] = {2.5f, 3.0f, 2.8f};
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    Sound(e, "ouch" + n, &audio, "ouch" + n, ouch[i - 1]);
    Sound(e, "oh" + n, &audio, "oh" + n, oh[i - 1]);
    Sound(e, "cheer" + n, &audio, "cheer" + n, cheer[i - 1]);
  }
  Sound(e, "coin", &audio, "coin", 0.25f, true);
}

Fighters BuildFighters(Engine& e) {
  Fighters f;
  FighterLook you;
  you.shirt = Color{0.15f, 0.45f, 0.95f, 1};
  you.pants = Color{0.12f, 0.16f, 0.3f, 1};
  you.hair = Color{0.35f, 0.22f, 0.1f, 1};
  SceneObject& player = BuildFighterRig(e, "Player", nullptr, you, false);
  player.transform().SetLocalPosition(Vec3(0, 0, 0));
  player.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  player.AddComponent<PlayerManager>();
  f.player = &player;

  // The opponents' holder sits at neck height; each opponent stands on the floor below it,
  // facing the player.
  SceneObject& holder = e.CreateObject("Opponents");
  holder.transform().SetLocalPosition(Vec3(0, 1.6569f, 0));
  // Four opponents who differ in build, skin, hair and clothes, not only in colour.
  FighterLook looks[4];
  // The brute: broad, bald, a vest over a belly.
  looks[0].shirt = Color{0.82f, 0.14f, 0.12f, 1};
  looks[0].pants = Color{0.22f, 0.22f, 0.26f, 1};
  looks[0].skin = Color{0.86f, 0.6f, 0.44f, 1};
  looks[0].style = FighterLook::Hair::Bald;
  looks[0].sleeves = false;
  looks[0].belly = true;
  looks[0].bulk = 1.25f;
  // The trucker: cap and beard, a work shirt.
  looks[1].shirt = Color{0.16f, 0.55f, 0.26f, 1};
  looks[1].pants = Color{0.42f, 0.3f, 0.16f, 1};
  looks[1].hair = Color{0.5f, 0.28f, 0.1f, 1};
  looks[1].style = FighterLook::Hair::Cap;
  looks[1].beard = true;
  looks[1].bulk = 1.08f;
  // The punk: a mohawk, a yellow vest, lean.
  looks[2].shirt = Color{0.96f, 0.78f, 0.12f, 1};
  looks[2].pants = Color{0.18f, 0.26f, 0.55f, 1};
  looks[2].skin = Color{0.45f, 0.3f, 0.2f, 1};
  looks[2].hair = Color{0.9f, 0.15f, 0.5f, 1};
  looks[2].style = FighterLook::Hair::Mohawk;
  looks[2].sleeves = false;
  looks[2].bulk = 0.9f;
  looks[2].headSize = 0.95f;
  // The champ: long fair hair, slight, a purple top.
  looks[3].shirt = Color{0.55f, 0.2f, 0.72f, 1};
  looks[3].pants = Color{0.08f, 0.08f, 0.1f, 1};
  looks[3].skin = Color{1, 0.86f, 0.76f, 1};
  looks[3].hair = Color{0.95f, 0.78f, 0.35f, 1};
  looks[3].shoes = Color{0.9f, 0.9f, 0.92f, 1};
  looks[3].style = FighterLook::Hair::Long;
  looks[3].bulk = 0.86f;
  looks[3].headSize = 1.04f;
  for (int i = 0; i < 4; ++i) {
    SceneObject& enemy =
        BuildFighterRig(e, "Enemy" + std::to_string(i + 1), &holder, looks[i], false);
    enemy.transform().SetLocalPosition(Vec3(kOpponentX, -1.6569f, 0));
    enemy.transform().SetLocalEulerAngles(Vec3(0, -90, 0));
    enemy.AddComponent<EnemyController>();
    f.enemies.push_back(&enemy);
  }
  return f;
}

}  // namespace slap::main_scene

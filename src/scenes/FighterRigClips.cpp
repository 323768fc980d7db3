// The fighters' clips and their state machine. Every slap clip calls OnSlapHit on the slapping
// fighter when the hand lands; everything else is presentation.
//
// Triggers come in two kinds. Hits, deaths, slaps and resets interrupt whatever plays. The
// "polite" ones (Sad, Victory, GetSlap, SlapReady) wait for a one-shot clip to finish, so that
// the pairs the duel fires together ("Sad" then "GetSlap" after a slap, "Reaction" then
// "SlapReady" after being hit) play one after the other in firing order, and a slap's follow-
// through is never cut short by what its landing set off.
#include <array>
#include <string>
#include <vector>

#include "scenes/FighterRig.h"
#include "scenes/FighterRigPose.h"

namespace slap {

namespace {

using namespace rig;

constexpr std::array<float, 6> kSlapContact = {0.62f, 0.62f, 0.68f, 0.6f, 0.9f, 0.9f};
constexpr int kReactions = 18;
constexpr int kVictories = 3;

// Waiting for the slap: hands behind the back, chin up, cheek offered.
Pose Brace() {
  Pose p = Rest();
  p.Set(Spine, Vec3(7, 0, 0)).Set(Head, Vec3(-12, -15, 0));
  p.Set(ArmL, Vec3(28, 0, -10)).Set(ArmR, Vec3(28, 0, 10));
  p.Set(ForearmL, Vec3(55, 0, 0)).Set(ForearmR, Vec3(55, 0, 0));
  return p.Move(Vec3(0, 0, 0.06f));
}

// Aiming: slapping hand cocked, weight on the front foot.
Pose Cocked() {
  Pose p = Rest();
  p.Set(Spine, Vec3(8, 15, 0)).Set(Head, Vec3(-4, -12, 0));
  p.Set(ArmR, Vec3(-25, 30, 55)).Set(ForearmR, Vec3(-55, 0, 0));
  p.Set(ArmL, Vec3(-12, 0, -14)).Set(ForearmL, Vec3(-25, 0, 0));
  p.Set(LegL, Vec3(-8, 0, 0)).Set(LegR, Vec3(8, 0, 0));
  return p.Move(Vec3(0, -0.04f, 0));
}

std::shared_ptr<const AnimationClip> Idle() {
  Pose a = Rest();
  Pose b = Rest();
  b.Set(Spine, Vec3(3, 0, 0)).Set(Head, Vec3(-2, 0, 0));
  b.Set(ArmL, Vec3(-3, 0, -9)).Set(ArmR, Vec3(-3, 0, 9));
  b.Move(Vec3(0, -0.01f, 0));
  return MakeClip("Idle", 2.4f, true, {{0, a}, {1.2f, b}, {2.4f, a}});
}

std::shared_ptr<const AnimationClip> SlapReady() {
  Pose a = Cocked();
  Pose b = Cocked();
  b.Move(Vec3(0, -0.07f, 0.02f)).Add(ArmR, Vec3(-6, 6, 4));
  return MakeClip("SlapReady", 1.0f, true, {{0, a}, {0.5f, b}, {1.0f, a}});
}

std::shared_ptr<const AnimationClip> GetSlap() {
  Pose a = Brace();
  Pose b = Brace();
  b.Add(Head, Vec3(0, 0, 4)).Add(Spine, Vec3(2, 0, 0));
  Pose c = Brace();
  c.Add(Head, Vec3(0, 0, -4));
  return MakeClip("GetSlap", 1.6f, true, {{0, a}, {0.4f, b}, {1.2f, c}, {1.6f, a}});
}

// Right-hand forehand; `windup` and `contact` in seconds, `spin` adds a bigger twist.
std::vector<Key> Forehand(float windup, float contact, float length, float spin) {
  Pose start = Cocked();
  Pose back = Cocked();
  back.Set(ArmR, Vec3(0, 45 + spin * 0.5f, 105)).Set(ForearmR, Vec3(-30, 0, 0));
  back.Set(Spine, Vec3(4, 30 + spin, 0)).Set(Head, Vec3(-5, -25 - spin * 0.5f, 0));
  back.Move(Vec3(0, -0.06f, -0.06f));
  Pose hit = Rest();
  hit.Set(ArmR, Vec3(0, -72, 128)).Set(ForearmR, Vec3(-8, 0, 0)).Set(HandR, Vec3(0, -15, 0));
  hit.Set(Spine, Vec3(14, -18, 0)).Set(Head, Vec3(-6, 10, 0));
  hit.Set(ArmL, Vec3(10, 0, -25)).Set(LegL, Vec3(-24, 0, 0)).Set(LegR, Vec3(16, 0, 0));
  hit.Move(Vec3(0, -0.05f, 0.34f));
  Pose through = hit;
  through.Set(ArmR, Vec3(0, -120, 122)).Set(Spine, Vec3(12, -40, 0)).Move(Vec3(0, -0.05f, 0.36f));
  return {{0, start},
          {windup, back},
          {contact, hit},
          {contact + 0.16f, through},
          {length - 0.2f, Cocked()},
          {length, Rest()}};
}

// Right-hand backhand: the hand crosses the chest first and sweeps outwards.
std::vector<Key> Backhand(float contact, float length) {
  Pose across = Cocked();
  across.Set(ArmR, Vec3(0, -150, 95)).Set(ForearmR, Vec3(-40, 0, 0));
  across.Set(Spine, Vec3(6, -35, 0)).Move(Vec3(0, -0.05f, -0.04f));
  Pose hit = Rest();
  hit.Set(ArmR, Vec3(0, -84, 128)).Set(HandR, Vec3(0, 20, 0)).Set(Spine, Vec3(14, -10, 0));
  hit.Set(LegL, Vec3(-26, 0, 0)).Set(LegR, Vec3(18, 0, 0)).Move(Vec3(0, -0.05f, 0.4f));
  Pose out = hit;
  out.Set(ArmR, Vec3(0, -20, 122)).Set(Spine, Vec3(12, 25, 0)).Move(Vec3(0, -0.05f, 0.33f));
  return {{0, Cocked()},          {0.45f, across},           {contact, hit},
          {contact + 0.17f, out}, {length - 0.2f, Cocked()}, {length, Rest()}};
}

// Right hand from high above, down across the cheek.
std::vector<Key> Overhead(float contact, float length) {
  Pose up = Cocked();
  up.Set(ArmR, Vec3(-170, 0, 15)).Set(ForearmR, Vec3(-20, 0, 0));
  up.Set(Spine, Vec3(-8, 12, 0)).Set(Head, Vec3(-10, 0, 0)).Move(Vec3(0, 0.02f, -0.05f));
  Pose hit = Rest();
  hit.Set(ArmR, Vec3(-128, -20, 5)).Set(Spine, Vec3(16, -6, 0)).Set(Head, Vec3(-4, 0, 0));
  hit.Set(LegL, Vec3(-24, 0, 0)).Set(LegR, Vec3(16, 0, 0)).Move(Vec3(0, -0.06f, 0.34f));
  Pose down = hit;
  down.Set(ArmR, Vec3(-60, -25, 10)).Move(Vec3(0, -0.07f, 0.34f));
  return {{0, Cocked()},
          {0.42f, up},
          {contact, hit},
          {contact + 0.15f, down},
          {length - 0.2f, Cocked()},
          {length, Rest()}};
}

std::vector<Key> Mirrored(std::vector<Key> keys) {
  for (Key& k : keys) k.pose = Mirror(k.pose);
  return keys;
}

std::shared_ptr<const AnimationClip> Slap(int n) {
  const float contact = kSlapContact[static_cast<size_t>(n - 1)];
  std::vector<Key> keys;
  float length = 1.3f;
  switch (n) {
    case 1:
      keys = Forehand(0.42f, contact, length, 0);
      break;
    case 2:
      keys = Mirrored(Forehand(0.42f, contact, length, 0));
      break;
    case 3:
      length = 1.35f;
      keys = Backhand(contact, length);
      break;
    case 4:
      keys = Overhead(contact, length);
      break;
    case 5:
      length = 1.6f;
      keys = Forehand(0.7f, contact, length, 25);
      break;
    default:
      length = 1.6f;
      keys = Mirrored(Forehand(0.7f, contact, length, 25));
      break;
  }
  return MakeClip("Slap" + std::to_string(n), length, false, keys, {{contact, "OnSlapHit"}});
}

// Eighteen ways to take a slap: the side alternates, the style cycles through a head snap, a
// twist with a side step and a stumble backwards, and every sixth one hits harder.
std::shared_ptr<const AnimationClip> Reaction(int n) {
  const float side = (n % 2 == 1) ? 1.0f : -1.0f;
  const int style = ((n - 1) / 2) % 3;
  const float k = 1.0f + 0.35f * static_cast<float>((n - 1) / 6);
  const float length = 0.95f + 0.15f * static_cast<float>((n - 1) / 6);
  Pose hit = Brace();
  hit.Set(Head, Vec3(-8, 45 * side * k, 18 * side * k));
  hit.Set(Spine, Vec3(-4, 14 * side * k, 7 * side * k));
  hit.Set(ArmL, Vec3(-10, 0, -30 * k)).Set(ArmR, Vec3(-10, 0, 30 * k));
  hit.Set(ForearmL, Vec3(-30, 0, 0)).Set(ForearmR, Vec3(-30, 0, 0));
  if (style == 1) {
    hit.Add(Spine, Vec3(0, 28 * side * k, 0)).Move(Vec3(0.09f * side * k, -0.03f, 0));
    hit.Set(LegL, Vec3(0, 0, -10 * side)).Set(LegR, Vec3(0, 0, -10 * side));
  } else if (style == 2) {
    hit.Add(Spine, Vec3(-16 * k, 0, 0)).Move(Vec3(0, -0.02f, -0.16f * k));
    hit.Set(ArmL, Vec3(-40, 0, -70 * k)).Set(ArmR, Vec3(-40, 0, 70 * k));
    hit.Set(LegL, Vec3(-18, 0, 0)).Set(LegR, Vec3(10, 0, 0));
  }
  Pose sway = hit;
  sway.Set(Head, Vec3(4, 20 * side * k, 8 * side)).Add(Spine, Vec3(4, -6 * side, 0));
  Pose shake = Rest();
  shake.Set(Head, Vec3(8, -10 * side, 0)).Set(Spine, Vec3(6, 0, 0));
  return MakeClip(
      "Reaction" + std::to_string(n), length, false,
      {{0, Brace()}, {0.08f, hit}, {0.35f, sway}, {length - 0.3f, shake}, {length, Rest()}});
}

std::shared_ptr<const AnimationClip> Sad() {
  Pose down = Rest();
  down.Set(Head, Vec3(26, 0, 0)).Set(Spine, Vec3(12, 0, 0));
  down.Set(ArmL, Vec3(2, 0, -2)).Set(ArmR, Vec3(2, 0, 2)).Move(Vec3(0, -0.02f, 0));
  Pose left = down;
  left.Add(Head, Vec3(0, 16, 0));
  Pose right = down;
  right.Add(Head, Vec3(0, -16, 0));
  return MakeClip(
      "Sad", 1.6f, false,
      {{0, Rest()}, {0.3f, down}, {0.55f, left}, {0.85f, right}, {1.15f, left}, {1.6f, down}});
}

std::shared_ptr<const AnimationClip> Victory(int n) {
  std::vector<Key> keys;
  if (n == 1) {  // both arms up, jumping
    Pose up = Rest();
    up.Set(ArmL, Vec3(0, 0, -160)).Set(ArmR, Vec3(0, 0, 160)).Set(Head, Vec3(-15, 0, 0));
    Pose jump = up;
    jump.Move(Vec3(0, 0.12f, 0));
    keys = {{0, Rest()},   {0.3f, up}, {0.55f, jump}, {0.8f, up},
            {1.05f, jump}, {1.3f, up}, {2.0f, up}};
  } else if (n == 2) {  // fist pumps
    Pose top = Rest();
    top.Set(ArmR, Vec3(-165, 0, 12)).Set(ForearmR, Vec3(-30, 0, 0)).Set(Head, Vec3(-10, 0, 0));
    Pose pull = top;
    pull.Set(ArmR, Vec3(-120, 0, 30)).Set(ForearmR, Vec3(-110, 0, 0)).Set(Spine, Vec3(8, 0, 0));
    keys = {{0, Rest()},   {0.3f, top}, {0.55f, pull}, {0.8f, top},
            {1.05f, pull}, {1.3f, top}, {2.0f, top}};
  } else {  // a little dance
    Pose l = Rest();
    l.Set(ArmL, Vec3(0, 0, -95)).Set(ArmR, Vec3(0, 0, 95)).Set(Spine, Vec3(0, 0, 10));
    l.Move(Vec3(-0.06f, -0.03f, 0));
    Pose r = Mirror(l);
    keys = {{0, Rest()}, {0.35f, l}, {0.7f, r}, {1.05f, l}, {1.4f, r}, {1.8f, l}, {2.2f, l}};
  }
  const float length = keys.back().time;
  return MakeClip("Victory" + std::to_string(n), length, false, keys);
}

// Knocked flat on the back; the pose holds until something else is triggered.
std::shared_ptr<const AnimationClip> Die() {
  Pose stagger = Rest();
  stagger.Set(Hips, Vec3(-15, 0, 0)).Set(Head, Vec3(-20, 30, 0)).Move(Vec3(0, -0.02f, -0.1f));
  stagger.Set(ArmL, Vec3(-30, 0, -50)).Set(ArmR, Vec3(-30, 0, 50));
  Pose falling = stagger;
  falling.Set(Hips, Vec3(-60, 0, 0)).Move(Vec3(0, -0.45f, -0.25f));
  falling.Set(LegL, Vec3(-25, 0, 0)).Set(LegR, Vec3(-15, 0, 0));
  Pose flat = falling;
  flat.Set(Hips, Vec3(-92, 0, 0)).Move(Vec3(0, -0.8f, -0.3f));
  flat.Set(ArmL, Vec3(0, 0, -75)).Set(ArmR, Vec3(0, 0, 75)).Set(Head, Vec3(-5, 35, 0));
  flat.Set(LegL, Vec3(-4, 0, -6)).Set(LegR, Vec3(-4, 0, 6));
  Pose bounce = flat;
  bounce.Set(Hips, Vec3(-86, 0, 0)).Move(Vec3(0, -0.77f, -0.3f));
  Pose still = flat;
  still.Set(Hips, Vec3(-90, 0, 0));
  return MakeClip("Die", 1.4f, false,
                  {{0, Rest()},
                   {0.2f, stagger},
                   {0.55f, falling},
                   {0.8f, flat},
                   {1.0f, bounce},
                   {1.4f, still}});
}

// The winner of the last exchange shrugs it off and braces for one more slap.
std::shared_ptr<const AnimationClip> RewardedSlap() {
  Pose shrug = Rest();
  shrug.Set(ArmL, Vec3(-20, 0, -40)).Set(ArmR, Vec3(-20, 0, 40));
  shrug.Set(ForearmL, Vec3(-70, 0, 0)).Set(ForearmR, Vec3(-70, 0, 0)).Set(Head, Vec3(0, 0, 10));
  return MakeClip("RewardedSlap", 1.0f, false, {{0, Rest()}, {0.4f, shrug}, {1.0f, Brace()}});
}

std::shared_ptr<const AnimatorController> Build() {
  AnimatorLayer layer;
  layer.name = "Base Layer";
  layer.defaultState = "Idle";
  auto state = [&](std::shared_ptr<const AnimationClip> clip, std::string next) {
    const std::string name = clip->name;
    layer.states.push_back({name, std::move(clip), 1.0f, std::move(next)});
  };
  auto now = [&](std::string trigger, std::string to, std::string from = {}) {
    layer.transitions.push_back({std::move(from), std::move(to), std::move(trigger), false});
  };
  auto afterClip = [&](std::string trigger, std::string to, std::string from) {
    layer.transitions.push_back({std::move(from), std::move(to), std::move(trigger), true});
  };

  state(Idle(), "");
  state(SlapReady(), "");
  state(GetSlap(), "");
  for (int n = 1; n <= 6; ++n) state(Slap(n), "Idle");
  for (int n = 1; n <= kReactions; ++n) state(Reaction(n), "Idle");
  state(Sad(), "Idle");
  for (int n = 1; n <= kVictories; ++n) state(Victory(n), "");
  state(Die(), "");
  state(RewardedSlap(), "GetSlap");

  for (int n = 1; n <= 6; ++n) now("Slap" + std::to_string(n), "Slap" + std::to_string(n));
  for (int n = 1; n <= kReactions; ++n) {
    now("Reaction" + std::to_string(n), "Reaction" + std::to_string(n));
  }
  now("Die", "Die");
  now("Idle", "Idle");
  now("RewardedSlap", "RewardedSlap");

  std::vector<std::pair<std::string, std::string>> polite = {
      {"Sad", "Sad"}, {"GetSlap", "GetSlap"}, {"SlapReady", "SlapReady"}};
  for (int n = 1; n <= kVictories; ++n) {
    polite.emplace_back("Victory" + std::to_string(n), "Victory" + std::to_string(n));
  }
  // From a looping pose a polite trigger goes at once; from a one-shot clip once it ends. Die and
  // the victories hold their last pose: a trigger still pending from before the end of the duel
  // must not get the fallen fighter back up.
  std::vector<std::string> oneShots = {"Sad", "RewardedSlap"};
  for (int n = 1; n <= 6; ++n) oneShots.push_back("Slap" + std::to_string(n));
  for (int n = 1; n <= kReactions; ++n) oneShots.push_back("Reaction" + std::to_string(n));
  for (const auto& [trigger, to] : polite) {
    for (const char* loop : {"Idle", "SlapReady", "GetSlap"}) now(trigger, to, loop);
    for (const std::string& from : oneShots) afterClip(trigger, to, from);
  }

  auto controller = std::make_shared<AnimatorController>();
  controller->layers.push_back(std::move(layer));
  return controller;
}

}  // namespace

std::shared_ptr<const AnimatorController> FighterController() {
  static const std::shared_ptr<const AnimatorController> kController = Build();
  return kController;
}

const std::vector<std::string>& FighterTriggers() {
  static const std::vector<std::string> kTriggers = [] {
    std::vector<std::string> t = {"SlapReady", "GetSlap", "Sad", "Die", "Idle", "RewardedSlap"};
    for (int n = 1; n <= 6; ++n) t.push_back("Slap" + std::to_string(n));
    for (int n = 1; n <= kReactions; ++n) t.push_back("Reaction" + std::to_string(n));
    for (int n = 1; n <= kVictories; ++n) t.push_back("Victory" + std::to_string(n));
    return t;
  }();
  return kTriggers;
}

float SlapContactTime(int slap) {
  if (slap < 1 || slap > 6) return 0;
  return kSlapContact[static_cast<size_t>(slap - 1)];
}

}  // namespace slap

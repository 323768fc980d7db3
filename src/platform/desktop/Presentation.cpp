/*
 * Turns changes in the scene's health and coin texts into effects in window time. Update runs down
 * the hit-stop and slow-motion timers, then compares each watched number with the value it
 * remembered. A drop in health goes to Struck, which sets the timers, shake, punch-in and popup; a
 * rise in coins can send coins off through Fly. GameRate and GameStep read the timers to hold the
 * game back, and Describe turns the live popups and coins into overlay items, placing the numbers
 * with the matrix last given to SetView.
 */
#include "platform/desktop/Presentation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/Animator.h"
#include "core/Engine.h"

namespace slap::desktop {

namespace {

// Window seconds of each effect.
constexpr double kHitStop = 0.1;
constexpr double kHitStopPerfect = 0.12;
constexpr double kSlowPerfect = 0.7;
// These seconds are window time: at kSlowRate, 1.3 of them give the game only 0.39 seconds.
constexpr double kSlowKnockout = 1.3;
constexpr double kSlowRate = 0.3;
constexpr float kPopupLife = 1.1f;
constexpr float kCoinFlight = 0.6f;
// Slap power that counts as a full-strength hit for the shake and the sound.
constexpr float kFullPower = 50;

// Succeeds only when the whole text is a number: "12" passes, while "", " 12" and "12a" fail. A
// failed call may still have written `out` ("12a" leaves 12), so callers must test the result
// first.
bool ParseInt(std::string_view s, int& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The number text of a health block: child 0 of the block.
UiText* HealthNumber(Engine& engine, const char* block) {
  SceneObject* o = engine.Find(block);
  if (!o || o->transform().childCount() == 0) return nullptr;
  return o->transform().GetChild(0).GetComponent<UiText>();
}

// The fighter on one side of the duel: the player, or the opponent switched on for this duel.
SceneObject* Fighter(Engine& engine, bool enemy) {
  if (!enemy) return engine.Find("Player");
  SceneObject* holder = engine.Find("Opponents");
  if (!holder) return nullptr;
  for (Transform* child : holder->transform().children()) {
    SceneObject& o = child->object();
    if (o.activeInHierarchy() && o.GetComponent<Animator>()) return &o;
  }
  return nullptr;
}

Vec3 HeadOf(const SceneObject& fighter) {
  const Transform* t = &fighter.transform();
  for (const char* bone : {"Hips", "Spine", "Head"}) {
    const Transform* next = t->Find(bone);
    // One missing bone drops the whole walk and falls back to a fixed height above the fighter's
    // root, so a half-followed chain is not taken for the head.
    if (!next) return fighter.transform().position() + Vec3(0, 1.75f, 0);
    t = next;
  }
  return t->position() + Vec3(0, 0.15f, 0);
}

bool Popped(Engine& engine, const char* label) {
  const SceneObject* o = engine.Find(label);
  // A label can be present yet scaled to nothing, so its height decides whether it is showing.
  return o && std::abs(o->transform().localScale().y) > 0.01f;
}

float Smooth(float x) {
  // The clamp lets callers pass times before the start or past the end of a phase, as Describe
  // does for the fade.
  x = std::clamp(x, 0.f, 1.f);
  return x * x * (3 - 2 * x);
}

UiRect* RectOf(Engine& engine, const char* name) {
  SceneObject* o = engine.Find(name);
  return o ? o->GetComponent<UiRect>() : nullptr;
}

}  // namespace

double Presentation::GameRate() const {
  if (!enabled_) return 1;
  // Hit-stop is tested first, so it wins while both timers are running.
  if (rateHold_ > 0) return 0;
  if (slowLeft_ > 0) return kSlowRate;
  return 1;
}

double Presentation::GameStep(double frameSeconds, double fixedStep) {
  const double rate = GameRate();
  if (fixedStep <= 0) return frameSeconds * rate;
  if (rate >= 1) {
    debt_ = 0;
    return fixedStep;
  }
  // At rate 0.3 and a step of 0.02 the debt grows 0.006, 0.012, 0.018, 0.024: the fourth frame
  // steps and 0.004 carries over. In a hit-stop the rate is 0, so the debt just waits.
  debt_ += rate * fixedStep;
  // The tiny margin keeps rounding in the summed debt from delaying a due step by a frame.
  if (debt_ + 1e-9 < fixedStep) return 0;
  debt_ -= fixedStep;
  return fixedStep;
}

void Presentation::Update(Engine& engine, double seconds) {
  clock_ += seconds;
  // Cleared before the watching below, so a hit is reported for one Update only.
  impactNow_ = -1;
  perfectNow_ = false;
  const auto dt = static_cast<float>(seconds);
  rateHold_ = std::max(0.0, rateHold_ - seconds);
  // Slow motion does not run down during a hit-stop, so it keeps its full length afterwards. Both
  // timers are reduced before Watch, so a new hit does not lose the time of the frame that noticed
  // it.
  if (rateHold_ <= 0) slowLeft_ = std::max(0.0, slowLeft_ - seconds);

  Watch(engine, "EnemyHealth", enemyHealth_, true);
  Watch(engine, "PlayerHealth", playerHealth_, false);
  WatchCoins(engine);

  // The shake dies away in about a third of a second; the punch-in closes fast and eases back.
  shake_ *= std::exp(-9.f * dt);
  if (punchHold_ > 0) {
    punchHold_ -= dt;
  } else {
    punchTarget_ = 0;
  }
  const float speed = punchTarget_ > punch_ ? 30.f : 4.f;
  // The cap stops a long frame from overshooting: 0.05 s at speed 30 would be 1.5 times the gap.
  punch_ += (punchTarget_ - punch_) * std::min(1.f, speed * dt);
  const auto t = static_cast<float>(clock_);
  camera_.shake = shake_ * Vec3(std::sin(t * 71.f) + 0.5f * std::sin(t * 127.f),
                                std::sin(t * 83.f + 1.3f) + 0.5f * std::sin(t * 151.f),
                                0.6f * std::sin(t * 97.f + 0.4f));
  camera_.roll = shake_ * 18.f * std::sin(t * 61.f);
  camera_.punch = enabled_ ? Smooth(punch_) : 0;
  if (!enabled_) camera_.shake = Vec3(0);

  for (Popup& p : popups_) p.age += dt;
  std::erase_if(popups_, [](const Popup& p) { return p.age > kPopupLife; });
  for (Coin& c : coins_) c.age += dt;
  std::erase_if(coins_, [](const Coin& c) { return c.age > c.delay + kCoinFlight; });
}

void Presentation::Watch(Engine& engine, const char* block, Watched& w, bool enemy) {
  UiText* text = HealthNumber(engine, block);
  if (!text) {
    // Forgetting the text makes its next appearance a fresh baseline instead of a blow.
    w.text.reset();
    return;
  }
  int value = 0;
  if (!ParseInt(text->text, value)) return;
  if (w.text.get() != text) {
    // A new match: whatever it shows now is where it starts.
    w.text = text;
    w.value = value;
    return;
  }
  // Falling from 65 to 40 is a blow of 25; a rise is only remembered.
  if (value < w.value) Struck(engine, enemy, w.value - value, value <= 0);
  w.value = value;
}

void Presentation::Struck(Engine& engine, bool enemy, int damage, bool knockout) {
  SceneObject* fighter = Fighter(engine, enemy);
  (enemy ? struckEnemy_ : struckPlayer_) = fighter;
  (enemy ? struckEnemyAt_ : struckPlayerAt_) = clock_;
  // Only the player's slaps are rated; the label that is up when the hand lands is its rating.
  const bool perfect = enemy && Popped(engine, "TextPerfect");
  // Damage 25 gives 0.5, damage 5 is lifted to 0.15, and damage 100 is held at 1.3.
  const float strength = std::clamp(static_cast<float>(damage) / kFullPower, 0.15f, 1.3f);
  impactNow_ = strength;
  perfectNow_ = perfect;
  // The impact flags and the time of the blow are already set, so they are reported even with the
  // effects disabled.
  if (!enabled_) return;
  rateHold_ = perfect ? kHitStopPerfect : kHitStop;
  // Taking the larger value keeps a new blow from shortening slow motion already under way; a
  // knock-out's length wins over a perfect slap's.
  if (perfect || knockout) slowLeft_ = std::max(slowLeft_, knockout ? kSlowKnockout : kSlowPerfect);
  shake_ = std::max(shake_, 0.025f + 0.07f * strength);
  const Vec3 head = fighter ? HeadOf(*fighter) : Vec3(0.685f, 1.7f, 0);
  camera_.focus = head;
  punchTarget_ = 0.55f + 0.45f * std::min(strength, 1.f);
  // The hold also counts down during the hit-stop, so that time is added in: 0.1 + 0.25 keeps the
  // punch-in for 0.35 s.
  punchHold_ = static_cast<float>(rateHold_) + (knockout ? 0.6f : 0.25f);
  popups_.push_back({head + Vec3(0, 0.22f, 0), damage, perfect, knockout, 0});
}

void Presentation::WatchCoins(Engine& engine) {
  if (UiRect* icon = RectOf(engine, "CoinIcon")) coinCounter_ = icon->canvasRect().center();
  // The reward counting up on a result panel: a coin leaves its coin now and then.
  for (auto [w, name, coin] : {std::tuple{&winReward_, "WinReward", "WinRewardCoin"},
                               std::tuple{&loseReward_, "LoseReward", "LoseRewardCoin"}}) {
    SceneObject* o = engine.Find(name);
    UiText* text = o ? o->GetComponent<UiText>() : nullptr;
    int value = 0;
    if (!text || !ParseInt(text->text, value)) {
      w->text.reset();
      continue;
    }
    if (w->text.get() != text) {
      w->text = text;
      w->value = value;
      continue;
    }
    // A coin leaves when the count enters another group of six: 11 to 12 sends one, 12 to 17 none,
    // and a big jump still only one.
    if (value > w->value && value / 6 != w->value / 6) {
      if (UiRect* from = RectOf(engine, coin)) Fly(from->canvasRect().center(), coinCounter_, 1, 0);
    }
    w->value = value;
  }
  // Coins credited to the balance: a stream into the counter.
  SceneObject* o = engine.Find("TextCoin");
  UiText* text = o ? o->GetComponent<UiText>() : nullptr;
  int value = 0;
  if (!text || !ParseInt(text->text, value)) return;
  if (coinText_.text.get() != text) {
    coinText_.text = text;
    coinText_.value = value;
    return;
  }
  if (value > coinText_.value) {
    // One coin per eight credited, within limits: 100 sends 12, 20 sends 4 and 200 sends 14.
    const int count = std::clamp((value - coinText_.value) / 8, 4, 14);
    Fly(Vec2(kCanvasWidth / 2, kCanvasHeight * 0.45f), coinCounter_, count, 0.045f);
  }
  coinText_.value = value;
}

void Presentation::Fly(Vec2 from, Vec2 to, int count, float spacing) {
  if (!enabled_) return;
  for (int i = 0; i < count; ++i) {
    // A little spread at the start so a stream does not look like one coin.
    const float a = static_cast<float>(i) * 2.39996f;
    const float r = count > 1 ? 50.f : 0.f;
    coins_.push_back({from + Vec2(std::cos(a), std::sin(a)) * r, to, spacing * i, 0});
  }
}

float Presentation::SinceStruck(const SceneObject& fighter) const {
  if (struckEnemy_.get() == &fighter) return static_cast<float>(clock_ - struckEnemyAt_);
  if (struckPlayer_.get() == &fighter) return static_cast<float>(clock_ - struckPlayerAt_);
  return 1e9f;
}

Vec2 Presentation::ToCanvas(Vec3 world) const {
  const Vec4 clip = viewProjection_ * Vec4(world, 1);
  // Dividing by a zero or negative w would fail or mirror a point behind the camera onto the view,
  // so it goes far off the canvas.
  if (clip.w <= 0.01f) return {-1000, -1000};
  return {(clip.x / clip.w * 0.5f + 0.5f) * kCanvasWidth,
          (0.5f - clip.y / clip.w * 0.5f) * kCanvasHeight};
}

void Presentation::Describe(OverlayItems& items) const {
  if (!enabled_) return;
  for (const Popup& p : popups_) {
    // Pops up big, settles, drifts upwards and fades.
    const float t = p.age / kPopupLife;
    // The size factor climbs from 0.6 to 1.5 in 0.12 s, then settles at 1.2 by 0.32 s.
    const float pop = p.age < 0.12f ? 0.6f + 0.9f * (p.age / 0.12f)
                                    : 1.5f - 0.3f * Smooth((p.age - 0.12f) / 0.2f);
    const Vec2 at = ToCanvas(p.world) - Vec2(0, 90.f * Smooth(t));
    const float alpha = 1 - Smooth((t - 0.65f) / 0.35f);
    const float size = (p.knockout ? 110.f : 84.f) * pop;
    OverlayItem item;
    item.rect = {at.x - 260, at.y - size, 520, size * 1.3f};
    item.color = {0, 0, 0, 0};
    item.fontSize = size;
    item.bold = true;
    item.textColor = p.perfect ? Color{0.45f, 1, 0.4f, alpha} : Color{1, 0.9f, 0.2f, alpha};
    if (p.knockout) item.textColor = {1, 0.3f, 0.25f, alpha};
    // Drawn twice: a dark copy a little down and right makes it read over any background.
    OverlayItem shadow = item;
    shadow.rect.x += size * 0.06f;
    shadow.rect.y += size * 0.08f;
    shadow.textColor = {0.1f, 0.05f, 0.05f, 0.8f * alpha};
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, -p.damage);
    shadow.text.assign(digits, end);
    item.text.assign(digits, end);
    items.push_back(std::move(shadow));
    items.push_back(std::move(item));
  }
  for (const Coin& c : coins_) {
    // Coins of a stream exist from the start but stay hidden until their own delay has passed.
    if (c.age < c.delay) continue;
    const float t = Smooth((c.age - c.delay) / kCoinFlight);
    // An arc that bulges up and away from the straight line.
    Vec2 p = c.from + (c.to - c.from) * t;
    // The lift is zero at both ends and 160 units halfway; canvas y grows downwards, so it is
    // subtracted.
    p.y -= std::sin(t * 3.14159f) * 160.f;
    const float size = 64.f - 22.f * t;
    OverlayItem coin;
    coin.rect = {p.x - size / 2, p.y - size / 2, size, size};
    coin.shape = OverlayItem::Shape::Circle;
    coin.color = {0.85f, 0.55f, 0.05f, 1};
    items.push_back(coin);
    OverlayItem face = coin;
    face.rect = {p.x - size * 0.38f, p.y - size * 0.42f, size * 0.76f, size * 0.76f};
    face.color = {1, 0.82f, 0.2f, 1};
    items.push_back(face);
  }
}

}  // namespace slap::desktop

// The tween system: a slot table with generations, stepped once per frame after the routines.
//
// Storage. Slots live in fixed chunks that never move, so a callback may start tweens (growing
// the table) while the pass holds a reference to the slot whose callback is running. Each family
// keeps a list of its slot numbers in creation order; the pass walks it by index, up to the length
// it had when the pass began. Stopping only marks a slot dead; dead slots leave the lists and go
// back to the free list after the pass, when no callback of theirs can be running. Once the lists
// and chunks have grown to their working size a frame allocates nothing.
#include "core/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Ui.h"

namespace slap {
namespace {

// Round-off allowance when deciding that a delay or a pass is over: 60 frames of 1/60 s in float
// steps may sum to a hair under 1 s, and the tween should still land in the frame that reaches it.
constexpr double kTimeSlack = 1e-6;

enum class State : uint8_t { Free, Waiting, Running, Dead };
enum class Family : uint8_t { Duration, Looped };
enum class Kind : uint8_t {
  MoveLocal,
  MoveLocalX,
  MoveLocalY,
  RotateLocal,
  Scale,
  ScaleX,
  ScaleY,
  Fill,
  RotateTo,
  ScaleTo,
};

// What the pass reads every frame; kept apart from the callbacks so the walk stays compact.
struct Slot {
  Ref<SceneObject> object;  // every kind but Fill
  Ref<UiImage> image;       // Fill
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};  // requested end; turned into from + short-way delta for rotations
  double delayLeft = 0;
  double passTime = 0;  // seconds into the current pass
  double elapsed = 0;   // seconds since the delay ended, all passes
  float duration = 0;
  float speed = 0;  // rotate-to: degrees per second, 0 = use duration
  uint64_t bornFrame = 0;
  int32_t passesLeft = 1;  // this one included; < 0 = endless
  int32_t passesDone = 0;  // counted for finite loops only
  uint32_t generation = 1;
  State state = State::Free;
  Family family = Family::Duration;
  Kind kind = Kind::MoveLocal;
  Ease ease = Ease::OutQuad;
  LoopMode loop = LoopMode::None;
  uint8_t axes = 0;  // rotate-to: bit i set = axis i has an end angle
  // Rotations: the one axis that turns (0, 1, 2), or kSeveralAxes; see PrepareTurn.
  uint8_t turningAxis = 0;
  bool backward = false;
  bool local = true;
  bool hasUpdate = false;  // spares the walk a look at the callbacks of tweens that have none
  bool hasComplete = false;
  Quat turnCos{1, 0, 0, 0};
  Quat turnSin{0, 0, 0, 0};
};

struct Callbacks {
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
  // Bumped by the setters, so the pass can tell whether a running callback replaced itself.
  uint32_t updateVersion = 0;
};

constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;

struct Chunk {
  std::array<Slot, kChunkSize> slots;
  std::array<Callbacks, kChunkSize> callbacks;
};

// NaN and negatives count as 0.
float SafeSeconds(float s) {
  return s > 0 ? s : 0;
}

constexpr uint8_t kSeveralAxes = 3;
constexpr float kHalfRadians = 3.14159265358979f / 360;  // degrees to half an angle in radians

// The engine's Euler convention (EulerToQuat: Ry * Rx * Rz) written out, without the three
// separate axis rotations and products; rotations are most of the cost of the tween pass.
// Inlined like TurnAt below, for the same reason.
[[gnu::always_inline]] inline Quat EulerQuat(Vec3 degrees) {
  const float sx = std::sin(degrees.x * kHalfRadians), cx = std::cos(degrees.x * kHalfRadians);
  const float sy = std::sin(degrees.y * kHalfRadians), cy = std::cos(degrees.y * kHalfRadians);
  const float sz = std::sin(degrees.z * kHalfRadians), cz = std::cos(degrees.z * kHalfRadians);
  return Quat(cy * cx * cz + sy * sx * sz, cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
              cy * cx * sz - sy * sx * cz);
}

Quat AxisQuat(uint8_t axis, float degrees) {
  const float s = std::sin(degrees * kHalfRadians), c = std::cos(degrees * kHalfRadians);
  if (axis == 0) return Quat(c, s, 0, 0);
  if (axis == 1) return Quat(c, 0, s, 0);
  return Quat(c, 0, 0, s);
}

// Finds whether a single axis turns. If so the rotation is pre * (c + s * axis) * post with the
// other two angles fixed, which is c * (pre * post) + s * (pre * axis * post): both products are
// worked out here once, and a frame costs one sine and cosine and eight multiplications.
void PrepareTurn(Slot& s) {
  int turning = 0;
  uint8_t axis = kSeveralAxes;
  for (uint8_t i = 0; i < 3; ++i) {
    if (s.to[i] != s.from[i]) {
      ++turning;
      axis = i;
    }
  }
  if (turning != 1) {
    s.turningAxis = kSeveralAxes;
    return;
  }
  s.turningAxis = axis;
  // Ry * Rx * Rz split around the turning axis.
  const Quat qx = AxisQuat(0, s.from.x), qy = AxisQuat(1, s.from.y), qz = AxisQuat(2, s.from.z);
  const Quat one(1, 0, 0, 0);
  const Quat pre = axis == 2 ? qy * qx : axis == 0 ? qy : one;
  const Quat post = axis == 2 ? one : axis == 0 ? qz : qx * qz;
  const Quat unit = axis == 0 ? Quat(0, 1, 0, 0) : axis == 1 ? Quat(0, 0, 1, 0) : Quat(0, 0, 0, 1);
  s.turnCos = pre * post;
  s.turnSin = pre * unit * post;
}

// Inlined on purpose: returned by value, a quaternion comes back split over two registers and is
// stitched together through memory, a stall that costs more than the arithmetic here.
[[gnu::always_inline]] inline Quat TurnAt(const Slot& s, Vec3 degrees) {
  if (s.turningAxis == kSeveralAxes) return EulerQuat(degrees);
  const float half = degrees[s.turningAxis] * kHalfRadians;
  return s.turnCos * std::cos(half) + s.turnSin * std::sin(half);
}

}  // namespace

struct detail::TweensImpl {
  explicit TweensImpl(Engine& e) : engine(e) {}

  Engine& engine;
  std::vector<std::unique_ptr<Chunk>> chunks;
  uint32_t slotCount = 0;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> duration, looped;  // live slots of each family, creation order
  std::vector<uint32_t> graveyard;         // dead slots being released
  size_t durationLive = 0, loopedLive = 0;
  bool anyDead = false;
  bool stepping = false;  // a pass is walking the lists (and maybe running a callback)

  Slot& slot(uint32_t i) { return chunks[i >> kChunkBits]->slots[i & (kChunkSize - 1)]; }
  Callbacks& callbacks(uint32_t i) {
    return chunks[i >> kChunkBits]->callbacks[i & (kChunkSize - 1)];
  }

  Slot* Find(uint32_t i, uint32_t generation) {
    if (i >= slotCount) return nullptr;
    Slot& s = slot(i);
    if (s.generation != generation) return nullptr;
    if (s.state != State::Waiting && s.state != State::Running) return nullptr;
    return &s;
  }

  uint32_t Take() {
    if (!freeSlots.empty()) {
      const uint32_t i = freeSlots.back();
      freeSlots.pop_back();
      return i;
    }
    if ((slotCount & (kChunkSize - 1)) == 0) chunks.push_back(std::make_unique<Chunk>());
    return slotCount++;
  }

  Slot& Create(Family family, Kind kind, uint32_t& index) {
    index = Take();
    Slot& s = slot(index);
    s.object.reset();
    s.image.reset();
    s.from = s.to = Vec3(0);
    s.delayLeft = s.passTime = s.elapsed = 0;
    s.duration = 0;
    s.speed = 0;
    s.bornFrame = engine.time().frameCount;
    s.passesLeft = 1;
    s.passesDone = 0;
    s.state = State::Waiting;
    s.family = family;
    s.kind = kind;
    s.ease = family == Family::Duration ? Ease::OutQuad : Ease::Linear;
    s.loop = LoopMode::None;
    s.axes = 0;
    s.turningAxis = kSeveralAxes;
    s.backward = false;
    s.local = true;
    s.hasUpdate = s.hasComplete = false;
    if (family == Family::Duration) {
      duration.push_back(index);
      ++durationLive;
    } else {
      looped.push_back(index);
      ++loopedLive;
    }
    return s;
  }

  void Kill(Slot& s) {
    if (s.state != State::Waiting && s.state != State::Running) return;
    s.state = State::Dead;
    if (s.family == Family::Duration) {
      --durationLive;
    } else {
      --loopedLive;
    }
    anyDead = true;
  }

  void SetLoop(Slot& s, LoopMode mode, int count) {
    s.loop = mode;
    if (mode == LoopMode::None) {
      s.passesLeft = 1;
    } else {
      s.passesLeft = count < 0 ? -1 : std::max(count, 1);
    }
  }

  // The target, or nullptr when it is gone or about to go at the end of this frame.
  SceneObject* TargetObject(Slot& s) {
    if (s.kind == Kind::Fill) {
      UiImage* image = s.image.get();
      if (!image || image->object().destroyPending()) return nullptr;
      return &image->object();
    }
    SceneObject* o = s.object.get();
    return o && !o->destroyPending() ? o : nullptr;
  }

  // The delay is over: read where the target is now and fix the way to go.
  void Begin(Slot& s, SceneObject& o) {
    Transform& tr = o.transform();
    switch (s.kind) {
      case Kind::MoveLocal:
        s.from = tr.localPosition();
        break;
      case Kind::MoveLocalX:
        s.from.x = tr.localPosition().x;
        break;
      case Kind::MoveLocalY:
        s.from.x = tr.localPosition().y;
        break;
      case Kind::Scale:
      case Kind::ScaleTo:
        s.from = tr.localScale();
        break;
      case Kind::ScaleX:
        s.from.x = tr.localScale().x;
        break;
      case Kind::ScaleY:
        s.from.x = tr.localScale().y;
        break;
      case Kind::Fill:
        s.from.x = s.image.get()->fillAmount();
        break;
      case Kind::RotateLocal:
        s.from = tr.localEulerAngles();
        for (int i = 0; i < 3; ++i) s.to[i] = s.from[i] + DeltaAngle(s.from[i], s.to[i]);
        PrepareTurn(s);
        break;
      case Kind::RotateTo: {
        s.from = s.local ? tr.localEulerAngles() : tr.eulerAngles();
        float largest = 0;
        for (int i = 0; i < 3; ++i) {
          const float delta = (s.axes >> i) & 1 ? DeltaAngle(s.from[i], s.to[i]) : 0.0f;
          s.to[i] = s.from[i] + delta;
          largest = std::max(largest, std::fabs(delta));
        }
        if (s.speed > 0) s.duration = largest / s.speed;
        PrepareTurn(s);
        break;
      }
    }
  }

  static Vec3 Lerp(const Slot& s, float e) {
    // The ends are exact, so a finished tween sits on the very value it was asked for.
    if (e == 1) return s.to;
    if (e == 0) return s.from;
    return s.from + (s.to - s.from) * e;
  }

  void Apply(Slot& s, SceneObject& o, float e) {
    Transform& tr = o.transform();
    switch (s.kind) {
      case Kind::MoveLocal:
        tr.SetLocalPosition(Lerp(s, e));
        break;
      case Kind::MoveLocalX: {
        Vec3 p = tr.localPosition();
        p.x = Lerp(s, e).x;
        tr.SetLocalPosition(p);
        break;
      }
      case Kind::MoveLocalY: {
        Vec3 p = tr.localPosition();
        p.y = Lerp(s, e).x;
        tr.SetLocalPosition(p);
        break;
      }
      case Kind::Scale:
      case Kind::ScaleTo:
        tr.SetLocalScale(Lerp(s, e));
        break;
      case Kind::ScaleX: {
        Vec3 v = tr.localScale();
        v.x = Lerp(s, e).x;
        tr.SetLocalScale(v);
        break;
      }
      case Kind::ScaleY: {
        Vec3 v = tr.localScale();
        v.y = Lerp(s, e).x;
        tr.SetLocalScale(v);
        break;
      }
      case Kind::Fill:
        s.image.get()->SetFillAmount(Lerp(s, e).x);
        break;
      case Kind::RotateLocal:
        tr.SetLocalRotation(TurnAt(s, Lerp(s, e)));
        break;
      case Kind::RotateTo:
        // For a root object the world rotation is the local one; the cheaper setter will do.
        if (s.local || !tr.parent()) {
          tr.SetLocalRotation(TurnAt(s, Lerp(s, e)));
        } else {
          tr.SetRotation(TurnAt(s, Lerp(s, e)));
        }
        break;
    }
  }

  // Moves the clock on by dt. Returns true when the last pass is over; `e` is the eased position
  // to show now.
  static bool Advance(Slot& s, double dt, float& e) {
    s.elapsed += dt;
    s.passTime += dt;
    const double d = s.duration;
    if (d <= 0) {
      // A pass of no length: land on the end. An endless loop of it has nothing to show but the
      // end value, so it stays there (and stays alive) rather than spinning.
      e = 1;
      s.passTime = 0;
      s.elapsed = 0;
      return s.passesLeft >= 0;
    }
    if (s.passTime + kTimeSlack >= d) {
      const double done = std::floor((s.passTime + kTimeSlack) / d);  // passes finished, >= 1
      if (s.passesLeft >= 0 && done >= s.passesLeft) {
        // The last pass ends: its direction is the current one flipped once per pass between.
        const int32_t between = s.passesLeft - 1;
        const bool lastBackward =
            s.loop == LoopMode::PingPong ? (s.backward != (between % 2 == 1)) : false;
        s.elapsed = d * (s.passesDone + s.passesLeft);  // exact at the end, loops included
        s.passTime = d;
        s.backward = lastBackward;
        e = lastBackward ? 0.0f : 1.0f;
        return true;
      }
      s.passTime -= done * d;
      if (s.passTime < 0) s.passTime = 0;
      if (s.passesLeft >= 0) {  // here done < passesLeft, so both stay in range
        s.passesLeft -= static_cast<int32_t>(done);
        s.passesDone += static_cast<int32_t>(done);
      }
      if (s.loop == LoopMode::PingPong && std::fmod(done, 2.0) == 1.0) s.backward = !s.backward;
    }
    const float u = static_cast<float>(s.passTime / d);
    e = Evaluate(s.ease, s.backward ? 1 - u : u);
    return false;
  }

  void Step(std::vector<uint32_t>& list, bool looped, double dt, uint64_t frame) {
    // Tweens that callbacks start during this walk go on the end of the list and are not reached.
    const size_t count = list.size();
    for (size_t k = 0; k < count; ++k) {
      const uint32_t index = list[k];
      Slot& s = slot(index);
      if (s.state != State::Waiting && s.state != State::Running) continue;
      if (s.bornFrame == frame) continue;
      SceneObject* target = TargetObject(s);
      if (!target) {
        Kill(s);
        continue;
      }
      if (looped && !target->activeInHierarchy()) continue;

      double step = dt;
      if (s.state == State::Waiting) {
        s.delayLeft -= step;
        if (s.delayLeft > kTimeSlack) continue;
        step = s.delayLeft < 0 ? -s.delayLeft : 0;
        s.delayLeft = 0;
        s.state = State::Running;
        Begin(s, *target);
      }
      // In the frame the delay runs out, only the part of the frame after its end counts.
      float e = 0;
      const bool finished = Advance(s, step, e);
      Apply(s, *target, e);

      if (!s.hasUpdate && !(finished && s.hasComplete)) {
        if (finished) Kill(s);
        continue;
      }
      // Each callback runs from a local: the callback may replace itself through its handle, and
      // the function it is running must not be destroyed under it. Moving costs no allocation.
      Callbacks& cb = callbacks(index);
      if (cb.onUpdate) {
        const uint32_t version = cb.updateVersion;
        std::function<void(float)> fn = std::move(cb.onUpdate);
        cb.onUpdate = nullptr;
        engine.Guard("tween update", [&] { fn(e); });
        if (cb.updateVersion == version) cb.onUpdate = std::move(fn);
      }
      if (!finished || s.state != State::Running) continue;  // a callback may have stopped it
      // Still alive during its completion, so elapsed() reads the full length there.
      if (cb.onComplete) {
        std::function<void()> fn = std::move(cb.onComplete);
        cb.onComplete = nullptr;
        engine.Guard("tween completion", [&] { fn(); });
      }
      Kill(s);
    }
  }

  // Takes dead slots out of the lists and frees them. Must not run while a callback does.
  void Compact() {
    if (!anyDead || stepping) return;
    anyDead = false;
    graveyard.clear();
    auto sweep = [&](std::vector<uint32_t>& list) {
      size_t keep = 0;
      for (const uint32_t i : list) {
        if (slot(i).state == State::Dead) {
          graveyard.push_back(i);
        } else {
          list[keep++] = i;
        }
      }
      list.resize(keep);
    };
    sweep(looped);
    sweep(duration);
    for (const uint32_t i : graveyard) {
      Slot& s = slot(i);
      ++s.generation;
      s.state = State::Free;
      // Move the captures out first: whatever their destructors do (even starting a tween, which
      // may take this very slot) happens with the table already consistent.
      Callbacks gone = std::move(callbacks(i));
      callbacks(i) = Callbacks{};
      Ref<SceneObject> object = std::move(s.object);
      Ref<UiImage> image = std::move(s.image);
      s.object.reset();
      s.image.reset();
      freeSlots.push_back(i);
    }
  }

  TweenHandle Handle(Tweens& system, uint32_t index) {
    return TweenHandle(&system, index, slot(index).generation);
  }
};

Tweens::Tweens(Engine& engine) : engine_(engine), impl_(new detail::TweensImpl(engine)) {}

Tweens::~Tweens() {
  delete impl_;
}

namespace {

TweenHandle MakeObjectTween(Tweens& system, detail::TweensImpl& m, Kind kind, SceneObject& target,
                            Vec3 to, float duration) {
  uint32_t index = 0;
  Slot& s = m.Create(Family::Duration, kind, index);
  s.object = Ref<SceneObject>(&target);
  s.to = to;
  s.duration = SafeSeconds(duration);
  return m.Handle(system, index);
}

}  // namespace

TweenHandle Tweens::MoveLocal(SceneObject& target, Vec3 to, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::MoveLocal, target, to, duration);
}

TweenHandle Tweens::MoveLocalX(SceneObject& target, float to, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::MoveLocalX, target, Vec3(to, 0, 0), duration);
}

TweenHandle Tweens::MoveLocalY(SceneObject& target, float to, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::MoveLocalY, target, Vec3(to, 0, 0), duration);
}

TweenHandle Tweens::RotateLocal(SceneObject& target, Vec3 toEuler, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::RotateLocal, target, toEuler, duration);
}

TweenHandle Tweens::Scale(SceneObject& target, Vec3 to, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::Scale, target, to, duration);
}

TweenHandle Tweens::ScaleX(SceneObject& target, float to, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::ScaleX, target, Vec3(to, 0, 0), duration);
}

TweenHandle Tweens::ScaleY(SceneObject& target, float to, float duration) {
  return MakeObjectTween(*this, *impl_, Kind::ScaleY, target, Vec3(to, 0, 0), duration);
}

TweenHandle Tweens::Fill(UiImage& image, float to, float duration) {
  uint32_t index = 0;
  Slot& s = impl_->Create(Family::Duration, Kind::Fill, index);
  s.image = Ref<UiImage>(&image);
  s.to = Vec3(to, 0, 0);
  s.duration = SafeSeconds(duration);
  return impl_->Handle(*this, index);
}

void Tweens::StopAll() {
  // Marks only: the pass (or the next one) releases them, so this is safe from inside a callback.
  for (const uint32_t i : impl_->duration) impl_->Kill(impl_->slot(i));
}

size_t Tweens::durationCount() const {
  return impl_->durationLive;
}

TweenHandle Tweens::RotateTo(SceneObject& target, const RotateToArgs& args) {
  uint32_t index = 0;
  Slot& s = impl_->Create(Family::Looped, Kind::RotateTo, index);
  s.object = Ref<SceneObject>(&target);
  const std::optional<float>* ends[3] = {&args.x, &args.y, &args.z};
  for (int i = 0; i < 3; ++i) {
    if (ends[i]->has_value()) {
      s.axes = static_cast<uint8_t>(s.axes | (1u << i));
      s.to[i] = **ends[i];
    }
  }
  s.local = args.local;
  s.duration = SafeSeconds(args.duration);
  s.speed = args.speed.has_value() && *args.speed > 0 ? *args.speed : 0;
  s.delayLeft = SafeSeconds(args.delay);
  s.ease = args.ease;
  impl_->SetLoop(s, args.loop, -1);
  return impl_->Handle(*this, index);
}

TweenHandle Tweens::ScaleTo(SceneObject& target, const ScaleToArgs& args) {
  uint32_t index = 0;
  Slot& s = impl_->Create(Family::Looped, Kind::ScaleTo, index);
  s.object = Ref<SceneObject>(&target);
  s.to = args.to;
  s.duration = SafeSeconds(args.duration);
  s.delayLeft = SafeSeconds(args.delay);
  s.ease = args.ease;
  impl_->SetLoop(s, args.loop, -1);
  return impl_->Handle(*this, index);
}

size_t Tweens::loopedCount() const {
  return impl_->loopedLive;
}

void Tweens::Run(Phase) {
  const Time& time = engine_.time();
  // Time scale 0 (the settings panel) freezes both families: no step and no callback.
  if (time.deltaTime > 0) {
    impl_->stepping = true;
    impl_->Step(impl_->looped, true, time.deltaTime, time.frameCount);
    impl_->Step(impl_->duration, false, time.deltaTime, time.frameCount);
    impl_->stepping = false;
  }
  impl_->Compact();
}

void Tweens::OnSceneReplaced() {
  for (auto* list : {&impl_->looped, &impl_->duration}) {
    for (const uint32_t i : *list) {
      Slot& s = impl_->slot(i);
      if (!impl_->TargetObject(s)) impl_->Kill(s);
    }
  }
  impl_->Compact();
}

// --- handles -----------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (!system_) return *this;
  Slot* s = system_->impl().Find(slot_, generation_);
  if (s && s->state == State::Waiting) s->delayLeft = SafeSeconds(seconds);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (!system_) return *this;
  if (Slot* s = system_->impl().Find(slot_, generation_)) s->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoop(LoopMode mode, int count) {
  if (!system_) return *this;
  if (Slot* s = system_->impl().Find(slot_, generation_)) system_->impl().SetLoop(*s, mode, count);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void(float progress)> fn) {
  if (!system_) return *this;
  if (system_->impl().Find(slot_, generation_)) {
    Callbacks& cb = system_->impl().callbacks(slot_);
    cb.onUpdate = std::move(fn);
    ++cb.updateVersion;
    system_->impl().slot(slot_).hasUpdate = static_cast<bool>(cb.onUpdate);
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (!system_) return *this;
  if (Slot* s = system_->impl().Find(slot_, generation_)) {
    s->hasComplete = static_cast<bool>(fn);
    system_->impl().callbacks(slot_).onComplete = std::move(fn);
  }
  return *this;
}

bool TweenHandle::alive() const {
  return system_ && system_->impl().Find(slot_, generation_) != nullptr;
}

float TweenHandle::elapsed() const {
  if (!system_) return 0;
  const Slot* s = system_->impl().Find(slot_, generation_);
  return s ? static_cast<float>(s->elapsed) : 0.0f;
}

void TweenHandle::Stop() {
  if (!system_) return;
  if (Slot* s = system_->impl().Find(slot_, generation_)) system_->impl().Kill(*s);
}

Tweens& CurrentTweens() {
  return Engine::Current().System<Tweens>();
}

}  // namespace slap

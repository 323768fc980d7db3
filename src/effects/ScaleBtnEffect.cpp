/*
 * Reads the scale once at start and hands the pulse to the tween system.
 */
#include "effects/ScaleBtnEffect.h"

#include "core/Engine.h"
#include "core/Transform.h"
#include "core/Tween.h"

namespace slap {

void ScaleBtnEffect::OnStart() {
  const Vec3 s = transform().localScale();
  ScaleToArgs args;
  // A scale of (1, 1, 1) pulses up to (1.1, 1.1, 1).
  args.to = Vec3(s.x + 0.1f, s.y + 0.1f, s.z);
  args.duration = 0.5f;
  args.ease = Ease::OutElastic;
  args.loop = LoopMode::PingPong;
  engine().System<Tweens>().ScaleTo(object(), args);
}

}  // namespace slap

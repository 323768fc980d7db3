/*
 * Tilts the object once, then leaves the endless swing to the tween system.
 */
#include "effects/ButtonEffect.h"

#include "core/Engine.h"
#include "core/Transform.h"
#include "core/Tween.h"

namespace slap {

void ButtonEffect::OnStart() {
  transform().Rotate(Vec3(0, 0, 5));
  RotateToArgs args;
  args.z = -5;
  args.local = false;
  // From a standing angle of 0, a pass covers 5 to -5 degrees in about 0.22 s.
  args.speed = 45;  // a pass lasts the angle covered / 45
  args.ease = Ease::Linear;
  args.loop = LoopMode::PingPong;
  engine().System<Tweens>().RotateTo(object(), args);
}

}  // namespace slap

/*
 * Turns the object back once at start, then leaves all further motion to a tween.
 */
#include "effects/Rotstion.h"

#include "core/Engine.h"
#include "core/Transform.h"
#include "core/Tween.h"

namespace slap {

void Rotstion::OnStart() {
  // With rotationvalue 15, an object at z 0 starts from -15 and swings to +15.
  transform().Rotate(Vec3(0, 0, -rotationvalue));
  RotateToArgs args;
  args.z = rotationvalue;
  args.local = false;
  args.duration = time;
  args.ease = Ease::Linear;
  args.loop = LoopMode::PingPong;
  engine().System<Tweens>().RotateTo(object(), args);
}

}  // namespace slap

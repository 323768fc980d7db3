// Helper: registration, the tweened and immediate operations, and the table the scene's bindings
// call by name. The delayed actions are in HelperWaits.cpp, the links in HelperLinks.cpp.
#include "effects/Helper.h"

#include <cctype>
#include <optional>

#include "core/Device.h"
#include "core/Easing.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "core/System.h"
#include "core/Tween.h"

namespace slap {

namespace {

// Where the registered service lives: per engine, so engines side by side never share one. Runs
// at no phase.
class HelperRegistration : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = 0;
  explicit HelperRegistration(Engine&) {}
  void Run(Phase) override {}
  // Goes empty when the registered Helper is destroyed, which is what the test in OnCreate relies
  // on.
  Ref<Helper> instance;
};

// Converts by number, not by name, so reordering either enum would silently change the curves
// stored in scenes.
Ease EaseOf(Helper::easeType e) {
  // The first ten runtime curves are numbered like the scene's setting.
  const auto v = static_cast<int32_t>(e);
  // The range is checked before the cast: 9 still becomes InOutBounce, while 10 or -1 falls back
  // to Linear.
  return v >= 0 && v <= static_cast<int32_t>(Ease::InOutBounce) ? static_cast<Ease>(v)
                                                                : Ease::Linear;
}

// Mapped case by case, and a number outside the enum, which a scene could hold, leaves the switch
// and plays once like none.
LoopMode LoopOf(Helper::loopType l) {
  switch (l) {
    case Helper::loopType::loop:
      return LoopMode::Restart;
    case Helper::loopType::pingPong:
      return LoopMode::PingPong;
    case Helper::loopType::none:
      break;
  }
  return LoopMode::None;
}

// Fills in what the three RotateFun overloads share. The angles stay unset, so each overload
// decides which axes the tween touches.
RotateToArgs RotateArgs(bool isLocal, Helper::easeType ease, Helper::loopType loop,
                        float duration) {
  RotateToArgs args;
  args.local = isLocal;
  args.ease = EaseOf(ease);
  args.loop = LoopOf(loop);
  args.duration = duration;
  return args;
}

// "x", "y" or "z" in any case; another name turns nothing.
std::optional<float>* AxisOf(RotateToArgs& args, const std::string& axis) {
  // An empty string or a longer name such as "xy" ends here, so the one character tested below is
  // the whole name.
  if (axis.size() != 1) return nullptr;
  // The cast matters because tolower is undefined for negative values, which a plain char may
  // hold.
  switch (std::tolower(static_cast<unsigned char>(axis[0]))) {
    case 'x':
      return &args.x;
    case 'y':
      return &args.y;
    case 'z':
      return &args.z;
    default:
      return nullptr;
  }
}

}  // namespace

Helper::Helper()
    : RateLink(std::string(Device::kStoreAddress) + "/store/apps/details?id=org.slapduel.game"),
      PolicyLink("https://slapduel.example/privacypolicy/"),
      MoreGameLink(std::string(Device::kStoreAddress) + "/store/apps/developer?id=SlapDuel+Games") {
}

// Returns null when no engine is current and also when no live Helper is registered, so a caller
// has to test the result.
Helper* Helper::Instance() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->System<HelperRegistration>().instance.get() : nullptr;
}

void Helper::OnCreate() {
  // The first live one stays registered; a reload destroys it and the next one takes its place.
  Ref<Helper>& slot = engine().System<HelperRegistration>().instance;
  // A second Helper created while the first is alive is not registered, but its own operations
  // work all the same.
  if (!slot) slot = Ref<Helper>(this);
}

// --- rotations -------------------------------------------------------------------------------

void Helper::RotateFun(std::string f_name, bool isLocal, easeType ease, loopType loop,
                       float rotationX, float rotationY, float rotationZ, float f_time) {
  SceneObject& target = engine().Require(f_name);
  RotateToArgs args = RotateArgs(isLocal, ease, loop, f_time);
  // All three axes are set, so a 0 here means turning that axis to 0, not leaving it as it is.
  args.x = rotationX;
  args.y = rotationY;
  args.z = rotationZ;
  engine().System<Tweens>().RotateTo(target, args);
}

void Helper::RotateFun(std::string f_name, bool isLocal, easeType ease, loopType loop,
                       std::string rotationXYZ, float angleXYZ, float f_time, float delay) {
  SceneObject& target = engine().Require(f_name);
  RotateToArgs args = RotateArgs(isLocal, ease, loop, f_time);
  args.delay = delay;
  // Just the named axis gets a value. With an unknown name the tween is still requested, but with
  // no angle to reach.
  if (std::optional<float>* axis = AxisOf(args, rotationXYZ)) *axis = angleXYZ;
  engine().System<Tweens>().RotateTo(target, args);
}

void Helper::RotateFun(std::string f_name, bool isLocal, easeType ease, loopType loop,
                       std::string rotationXYZ, float angleXYZ, int speed) {
  SceneObject& target = engine().Require(f_name);
  // The value goes in as the duration, so 3 means a three-second turn and a larger number turns
  // more slowly. The speed field of RotateToArgs, which ButtonEffect uses, stays unset.
  RotateToArgs args = RotateArgs(isLocal, ease, loop, static_cast<float>(speed));
  if (std::optional<float>* axis = AxisOf(args, rotationXYZ)) *axis = angleXYZ;
  engine().System<Tweens>().RotateTo(target, args);
}

// --- moves, scales, switches -----------------------------------------------------------------

void Helper::SetMeshRenderer(std::string g_name, bool flag) {
  // Switches the renderer alone; the object stays active and can still be found by name.
  engine().Require(g_name).Require<MeshRenderer>().SetEnabled(flag);
}

void Helper::SetScale(std::string g_name, float scaleX, float scaleY, float time, float setDelay) {
  // The delay holds back the tween, not this lookup: the target must be findable at the moment of
  // the call. The same goes for the move operations below.
  SceneObject& target = engine().Require(g_name);
  // No ease of its own: the duration tweens' default (out-quad).
  engine().System<Tweens>().Scale(target, Vec3(scaleX, scaleY, 0), time).SetDelay(setDelay);
}

void Helper::IndicationOn(std::string name) {
  // Sets a fixed scale of 1 by 1, so a mark that was drawn at another size does not get that size
  // back.
  engine().Require(name).transform().SetLocalScale(Vec3(1, 1, 0));
}

// Hides the mark by scale instead of switching it off, because IndicationOn finds it by name and a
// switched-off object cannot be found that way.
void Helper::IndicationOff(std::string name) {
  engine().Require(name).transform().SetLocalScale(Vec3(0, 0, 0));
}

// Drives the local x alone, so it can be combined with MoveObjectY, which has its own ease;
// MoveObject sets all three coordinates.
void Helper::MoveObjectX(std::string name, float posX, float time, float delay) {
  SceneObject& target = engine().Require(name);
  engine().System<Tweens>().MoveLocalX(target, posX, time).SetEase(Ease::Linear).SetDelay(delay);
}

void Helper::MoveObjectY(std::string name, float posY, float time, float delay) {
  SceneObject& target = engine().Require(name);
  engine().System<Tweens>().MoveLocalY(target, posY, time).SetEase(Ease::OutBack).SetDelay(delay);
}

// The tween ends at local z 0, so an object placed at another depth loses it.
void Helper::MoveObject(std::string name, float posX, float posY, float time, float delay) {
  SceneObject& target = engine().Require(name);
  engine()
      .System<Tweens>()
      .MoveLocal(target, Vec3(posX, posY, 0), time)
      .SetEase(Ease::Linear)
      .SetDelay(delay);
}

void Helper::SetParticlePosition(std::string ObjectName, std::string TargetObjectName) {
  SceneObject& moved = engine().Require(ObjectName);
  // The position is copied once; if the target moves later, the placed object does not follow.
  const Vec3 to = engine().Require(TargetObjectName).transform().position();
  moved.transform().SetPosition(to);
}

// --- operations by name ----------------------------------------------------------------------

bool Helper::InvokeWithArgs(std::string_view op, std::span<const OpArg> args) {
  using RotateAll =
      void (Helper::*)(std::string, bool, easeType, loopType, float, float, float, float);
  using RotateAxisDelayed =
      void (Helper::*)(std::string, bool, easeType, loopType, std::string, float, float, float);
  using RotateAxisSpeed =
      void (Helper::*)(std::string, bool, easeType, loopType, std::string, float, int);
  // The three RotateFun entries share one name, so the casts are needed to pick each overload. The
  // first two both take eight arguments and differ in the fifth, a number for the first and an
  // axis name for the second; the third takes seven. A binding's stored arguments therefore have
  // to match in type as well as in count.
  static constexpr OperationWithArgs<Helper> kOps[] = {
      OperationOf<static_cast<RotateAll>(&Helper::RotateFun)>("RotateFun"),
      OperationOf<static_cast<RotateAxisDelayed>(&Helper::RotateFun)>("RotateFun"),
      OperationOf<static_cast<RotateAxisSpeed>(&Helper::RotateFun)>("RotateFun"),
      OperationOf<&Helper::PlaySound>("PlaySound"),
      OperationOf<&Helper::StopSound>("StopSound"),
      OperationOf<&Helper::PlayParticle>("PlayParticle"),
      OperationOf<&Helper::StopParticle>("StopParticle"),
      OperationOf<&Helper::SetMeshRenderer>("SetMeshRenderer"),
      OperationOf<&Helper::SetScale>("SetScale"),
      OperationOf<&Helper::IndicationOn>("IndicationOn"),
      OperationOf<&Helper::IndicationOff>("IndicationOff"),
      OperationOf<&Helper::MoveObjectX>("MoveObjectX"),
      OperationOf<&Helper::MoveObjectY>("MoveObjectY"),
      OperationOf<&Helper::MoveObject>("MoveObject"),
      OperationOf<&Helper::SetSortingOrder>("SetSortingOrder"),
      OperationOf<&Helper::AddScaleBtn>("AddScaleBtn"),
      OperationOf<&Helper::AddDrag>("AddDrag"),
      OperationOf<&Helper::SetAlphaColor>("SetAlphaColor"),
      OperationOf<&Helper::SetParticlePosition>("SetParticlePosition"),
      OperationOf<&Helper::enable_disable_collider>("enable_disable_collider"),
      OperationOf<&Helper::enable_disable_objects>("enable_disable_objects"),
      OperationOf<&Helper::CallBackPolicyLink>("CallBackPolicyLink"),
      OperationOf<&Helper::CallBackMoreLink>("CallBackMoreLink"),
      OperationOf<&Helper::CallBackRateLink>("CallBackRateLink"),
  };
  return InvokeFromTable(*this, kOps, op, args);
}

}  // namespace slap

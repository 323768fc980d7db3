// The match scene's effects service: small presentation operations that the scene binds to
// controls and clip events with their arguments stored in the scene. It turns, moves and scales
// objects by tween; plays and stops sounds and particle effects, switches colliders and objects
// and sets sprites after a wait; shows and hides flat marks by their scale; and opens the three
// outgoing links (policy, more games, rate).
//
// Targets are found by name when an operation acts (a delayed one: when its wait is over), so an
// object switched on during the wait is found and one switched off or renamed is not. A missing
// target or component stops that one operation with a line in the log; the service goes on.
// Waits are routines on the service's own object: switching it off or reloading the scene drops
// them. Tweens belong to their targets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class Helper : public Behaviour {
 public:
  enum class SelectEffect : int32_t {
    rotateInLoop = 0,
    scalePingPong = 1,
    shakePositionInLoop = 2,
    shakeScaleInLoop = 3,
    shakeRotationInLoop = 4,
    moveRightInLoop = 5,
    moveLeftInLoop = 6,
    jumpInLoop = 7,
  };
  // Same numbering as the runtime's Ease for the ten curves.
  enum class easeType : int32_t {
    linear = 0,
    easeInElastic = 1,
    easeOutElastic = 2,
    easeInOutElastic = 3,
    easeInBack = 4,
    easeOutBack = 5,
    easeInOutBack = 6,
    easeInBounce = 7,
    easeOutBounce = 8,
    easeInOutBounce = 9,
  };
  enum class loopType : int32_t { loop = 0, none = 1, pingPong = 2 };

  // The registered service of this engine: the first one created while none was alive. Nothing
  // in the game reads it; bindings name their own service.
  static Helper* Instance();

  SelectEffect currentEffect = SelectEffect::rotateInLoop;  // stored with the scene, unused
  loopType currentloop = loopType::loop;                    // stored with the scene, unused
  std::string RateLink;
  std::string PolicyLink;
  std::string MoreGameLink;

  // The three links get their defaults here; the scene may store others.
  Helper();

  void OnCreate() override;

  // Rotate-to tween of all three angles over f_time.
  void RotateFun(std::string f_name, bool isLocal, easeType ease, loopType loop, float rotationX,
                 float rotationY, float rotationZ, float f_time);
  // One axis ("x", "y" or "z", any case) to angleXYZ over f_time, after delay.
  void RotateFun(std::string f_name, bool isLocal, easeType ease, loopType loop,
                 std::string rotationXYZ, float angleXYZ, float f_time, float delay);
  // One axis to angleXYZ over `speed` whole seconds.
  void RotateFun(std::string f_name, bool isLocal, easeType ease, loopType loop,
                 std::string rotationXYZ, float angleXYZ, int speed);

  void PlaySound(std::string s_name, float s_time);
  void StopSound(std::string s_name, float s_time);
  void PlayParticle(std::string p_name, float p_time);
  void StopParticle(std::string p_name, float p_time);
  void SetMeshRenderer(std::string g_name, bool flag);
  // Local scale to (scaleX, scaleY, 0): flat things, depth 0.
  void SetScale(std::string g_name, float scaleX, float scaleY, float time, float setDelay);
  void IndicationOn(std::string name);
  void IndicationOff(std::string name);
  void MoveObjectX(std::string name, float posX, float time, float delay);
  // Out-back ease: overshoots posY and settles back.
  void MoveObjectY(std::string name, float posY, float time, float delay);
  void MoveObject(std::string name, float posX, float posY, float time, float delay);
  void SetSortingOrder(std::string s_name, int SortingOrder, float s_time);
  void AddScaleBtn(std::string name, float time);
  // Waits and does nothing: what it should attach is not settled.
  void AddDrag(std::string name, float time);
  void SetAlphaColor(std::string name, float time, float alpha);
  void SetParticlePosition(std::string ObjectName, std::string TargetObjectName);
  void enable_disable_collider(std::string name, bool flag, float time);
  // By reference: a switched-off object cannot be found by name, and switching one on is a use.
  void enable_disable_objects(Ref<SceneObject> go, bool flag, float time);

  void CallBackPolicyLink();
  void CallBackMoreLink();
  void CallBackRateLink();

  bool InvokeWithArgs(std::string_view op, std::span<const OpArg> args) override;

 private:
  Routine waitforsound(std::string s_name, float s_time);
  Routine waittoStopSound(std::string s_name, float s_time);
  Routine waitforparticle(std::string p_name, float p_time);
  Routine waittostopParticle(std::string p_name, float p_time);
  Routine wait_for_order(std::string s_name, int SortingOrder, float s_time);
  Routine waitingforScale(std::string name, float time);
  Routine waitingforDrag(float time);
  Routine waitingforDrag(std::string name, float time, float alpha);
  Routine waitingforDrag(std::string name, bool flag, float time);
  Routine waitforgo(Ref<SceneObject> go, bool flag, float time);

  void OpenLink(std::string_view prefix, const std::string& link);
};

}  // namespace slap

// Helper's delayed actions: each call starts one routine on the service's object that waits in
// scaled time, then looks its target up (only then) and acts once. A routine that finds no
// target, or a target without the component it needs, stops with the engine's log line.
#include "core/Engine.h"
#include "core/Media.h"
#include "effects/Helper.h"
#include "effects/ScaleBtnEffect.h"

namespace slap {

namespace {

// The box collider of an object, looked up by its type's name: the effects switch one without
// linking the physics library, which the browser build leaves out.
Component& RequireBoxCollider(SceneObject& target) {
  for (const auto& c : target.components()) {
    if (c->typeName() == "BoxCollider") return *c;
  }
  RaiseMissing("BoxCollider on \"" + target.name() + "\"");
}

}  // namespace

void Helper::PlaySound(std::string s_name, float s_time) {
  StartRoutine(waitforsound(std::move(s_name), s_time));
}

void Helper::StopSound(std::string s_name, float s_time) {
  StartRoutine(waittoStopSound(std::move(s_name), s_time));
}

void Helper::PlayParticle(std::string p_name, float p_time) {
  StartRoutine(waitforparticle(std::move(p_name), p_time));
}

void Helper::StopParticle(std::string p_name, float p_time) {
  StartRoutine(waittostopParticle(std::move(p_name), p_time));
}

void Helper::SetSortingOrder(std::string s_name, int SortingOrder, float s_time) {
  StartRoutine(wait_for_order(std::move(s_name), SortingOrder, s_time));
}

void Helper::AddScaleBtn(std::string name, float time) {
  StartRoutine(waitingforScale(std::move(name), time));
}

void Helper::AddDrag(std::string /*name*/, float time) {
  StartRoutine(waitingforDrag(time));
}

void Helper::SetAlphaColor(std::string name, float time, float alpha) {
  StartRoutine(waitingforDrag(std::move(name), time, alpha));
}

void Helper::enable_disable_collider(std::string name, bool flag, float time) {
  StartRoutine(waitingforDrag(std::move(name), flag, time));
}

void Helper::enable_disable_objects(Ref<SceneObject> go, bool flag, float time) {
  StartRoutine(waitforgo(std::move(go), flag, time));
}

Routine Helper::waitforsound(std::string s_name, float s_time) {
  co_await Wait(s_time);
  // A source already playing goes on from where it is.
  if (!engine().Require(s_name).Require<AudioSource>().isPlaying()) {
    engine().Require(s_name).Require<AudioSource>().Play();
  }
}

Routine Helper::waittoStopSound(std::string s_name, float s_time) {
  co_await Wait(s_time);
  engine().Require(s_name).Require<AudioSource>().Stop();
}

Routine Helper::waitforparticle(std::string p_name, float p_time) {
  co_await Wait(p_time);
  engine().Require(p_name).Require<ParticleEffect>().Play();
}

Routine Helper::waittostopParticle(std::string p_name, float p_time) {
  co_await Wait(p_time);
  engine().Require(p_name).Require<ParticleEffect>().Stop();
}

Routine Helper::wait_for_order(std::string s_name, int SortingOrder, float s_time) {
  co_await Wait(s_time);
  engine().Require(s_name).Require<SpriteRenderer>().sortingOrder = SortingOrder;
}

Routine Helper::waitingforScale(std::string name, float time) {
  co_await Wait(time);
  engine().Require(name).AddComponent<ScaleBtnEffect>();
}

Routine Helper::waitingforDrag(float time) {
  co_await Wait(time);
}

Routine Helper::waitingforDrag(std::string name, float time, float alpha) {
  co_await Wait(time);
  // White with the alpha: a tint goes too, not only the transparency.
  engine().Require(name).Require<SpriteRenderer>().color = Color{1, 1, 1, alpha};
}

Routine Helper::waitingforDrag(std::string name, bool flag, float time) {
  co_await Wait(time);
  RequireBoxCollider(engine().Require(name)).SetEnabled(flag);
}

Routine Helper::waitforgo(Ref<SceneObject> go, bool flag, float time) {
  co_await Wait(time);
  go->SetActive(flag);
}

}  // namespace slap

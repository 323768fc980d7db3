/*
 * Takes a snapshot of the running scene as JSON and can write it to a file. DumpScene records the
 * run-wide values and passes each root object to DumpObject, which appends the object and then
 * recurses into its children, with ComponentState describing each component. The result is one
 * flat array in which the path, not nesting, shows the hierarchy. WriteSceneDump builds that text
 * in full before it opens the file.
 */
#include "app/SceneDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Media.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/EnemyController.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"

namespace slap::app {

namespace {

using nlohmann::json;

json Vec(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}

// The casts are tried in order and the first match adds its fields, so a type derived from another
// listed here would have to stand before it. A component matching none still gets its type and
// enabled flag.
json ComponentState(const Component& c) {
  json j;
  j["type"] = c.typeName();
  j["enabled"] = c.enabled();
  if (auto* t = dynamic_cast<const UiText*>(&c)) {
    j["text"] = t->text;
  } else if (auto* s = dynamic_cast<const UiSlider*>(&c)) {
    j["value"] = s->value();
    j["min"] = s->minValue;
    j["max"] = s->maxValue;
  } else if (auto* i = dynamic_cast<const UiImage*>(&c)) {
    j["fill"] = i->fillAmount();
    j["filled"] = i->filled;
  } else if (auto* b = dynamic_cast<const UiButton*>(&c)) {
    j["interactable"] = b->interactable;
    j["listeners"] = b->listenerCount();
  } else if (auto* a = dynamic_cast<const AudioSource*>(&c)) {
    j["playing"] = a->isPlaying();
    // An empty string stands for no clip, so the field is present either way.
    j["clip"] = a->clip ? a->clip->name : "";
    j["loop"] = a->loop;
    j["plays"] = a->playSerial();
  } else if (auto* p = dynamic_cast<const ParticleEffect*>(&c)) {
    j["playing"] = p->isPlaying();
    j["plays"] = p->playSerial();
  } else if (auto* an = dynamic_cast<const Animator*>(&c)) {
    j["state"] = an->currentState(0);
  } else if (auto* gc = dynamic_cast<const GameController*>(&c)) {
    j["myTurn"] = gc->myTurn;
    j["PlayerPowerValue"] = gc->PlayerPowerValue;
    j["enemyHealthCalculator"] = gc->enemyHealthCalculator;
    j["playerHealthCalculator"] = gc->playerHealthCalculator;
    j["TextPowerStatus"] = gc->TextPowerStatus;
    j["Enemy"] = gc->Enemy ? gc->Enemy->name() : "";
  } else if (auto* pm = dynamic_cast<const PlayerManager*>(&c)) {
    j["SliderFlag"] = pm->SliderFlag;
    j["PlayerReady"] = pm->PlayerReady;
  }
  return j;
}

// An object about to be destroyed is left out with its whole subtree, since the return comes
// before the recursion. Inactive objects stay in and are told apart by their flags.
void DumpObject(const SceneObject& o, json& out) {
  if (o.destroyPending()) return;
  json j;
  j["path"] = o.Path();
  j["name"] = o.name();
  j["activeSelf"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  const Transform& t = o.transform();
  // These three are relative to the parent: a child at 0, 0, 0 sits on its parent's origin,
  // wherever that is.
  j["position"] = Vec(t.localPosition());
  j["euler"] = Vec(t.localEulerAngles());
  j["scale"] = Vec(t.localScale());
  if (const auto* rect = o.GetComponent<UiRect>()) {
    const CanvasRect r = rect->canvasRect();
    j["rect"] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  }
  // Started as an array because a default json value is null: an object without components then
  // shows [] and not null.
  json components = json::array();
  for (const auto& c : o.components()) components.push_back(ComponentState(*c));
  j["components"] = std::move(components);
  // Appended before the children are visited, so a parent comes before its descendants.
  out.push_back(std::move(j));
  for (const Transform* child : t.children()) DumpObject(child->object(), out);
}

}  // namespace

json DumpScene(Engine& engine) {
  json j;
  j["scene"] = engine.sceneName();
  j["buildIndex"] = engine.sceneBuildIndex();
  j["frame"] = engine.time().frameCount;
  j["time"] = engine.time().time;
  j["unscaledTime"] = engine.time().unscaledTime;
  j["timeScale"] = engine.time().timeScale;
  json prefs = json::object();
  // Gives each game key an entry even if it was never written; the next loop adds stored keys that
  // are not in kAll.
  for (const char* key : keys::kAll) prefs[key] = engine.prefs().GetInt(key);
  for (const auto& [key, value] : engine.prefs().Entries()) prefs[key] = value;
  j["prefs"] = std::move(prefs);
  json objects = json::array();
  // Roots in creation order, each subtree depth-first: the order the scene is drawn in.
  for (const auto& o : engine.objects()) {
    // Children are reached through their parents, so taking them here as well would list them
    // twice.
    if (!o->transform().parent()) DumpObject(*o, objects);
  }
  j["objects"] = std::move(objects);
  return j;
}

bool WriteSceneDump(Engine& engine, const std::string& path) {
  const std::string text = DumpScene(engine).dump(2) + '\n';
  // Cleared so that an old error is not reported as the reason; a failure that sets no errno is
  // shown as EIO.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "w");
  // A failed open skips the write, and a short write counts as a failure.
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // A full disk often shows only when the buffer is written out at close.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "slapduel: could not write the scene dump to %s (%s)\n",
                 Log::Printable(path).c_str(), std::strerror(errno != 0 ? errno : EIO));
  }
  return ok;
}

}  // namespace slap::app

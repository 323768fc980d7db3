// The sandbox "Sandbox": three fighters on an open floor to play with the bodies. R sends the
// player's fighter flying as a ragdoll and back, space steps the chase camera from fighter to
// fighter, a tap on the floor walks the player's fighter there, and BACK returns to "Main". The
// two sparring partners walk their rounds; a ragdoll lands on them as on anything else.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/NavAgent.h"
#include "physics/Pick.h"
#include "physics/RigidBody.h"
#include "scenes/FighterRig.h"
#include "scenes/FighterRigPhysics.h"
#include "scenes/FighterRigPose.h"
#include "scenes/MainSceneUi.h"
#include "scenes/Scenes.h"
#include "tools/CameraFollow.h"
#include "tools/LocomotionController.h"

namespace slap {

namespace {

using A = UiText::Align;

// Walks the player's fighter to where the floor was tapped.
class WalkHere : public Behaviour {
 public:
  Ref<NavAgent> walker;
  void OnPointerDown() override {
    RaycastHit hit;
    if (PickAt(engine(), engine().input().pointerPosition(), hit) && hit.object == &object()) {
      walker->SetDestination(hit.point);
    }
  }
};

// Walks from waypoint to waypoint, round and round.
class Patrol : public Behaviour {
 public:
  std::vector<Vec3> waypoints;
  void OnFrame() override {
    NavAgent& agent = object().Require<NavAgent>();
    if (waypoints.empty() || !agent.isActiveAndEnabled()) return;
    if (agent.hasPath() && agent.remainingDistance() > agent.stoppingDistance + 1e-3f) return;
    next_ = (next_ + 1) % waypoints.size();
    agent.SetDestination(waypoints[next_]);
  }

 private:
  size_t next_ = 0;
};

// Legs and arms swinging in turn, one stride a second.
std::shared_ptr<const AnimationClip> Walk() {
  using namespace rig;
  auto stride = [](float s) {
    Pose p = Rest();
    p.Set(LegL, Vec3(-24 * s, 0, 0)).Set(LegR, Vec3(24 * s, 0, 0));
    p.Add(ArmL, Vec3(20 * s, 0, 0)).Add(ArmR, Vec3(-20 * s, 0, 0));
    p.Add(ForearmL, Vec3(-15, 0, 0)).Add(ForearmR, Vec3(-15, 0, 0));
    return p.Add(Spine, Vec3(4, 0, 0)).Move(Vec3(0, -0.02f, 0));
  };
  Pose up = Rest();
  up.Add(Spine, Vec3(4, 0, 0));
  return MakeClip(
      "Walk", 1.0f, true,
      {{0, stride(1)}, {0.25f, up}, {0.5f, stride(-1)}, {0.75f, up}, {1.0f, stride(1)}});
}

// The fighters' controller with a walk: "Walk" from the idle pose, "Stop" back to it.
std::shared_ptr<const AnimatorController> SandboxController() {
  static const std::shared_ptr<const AnimatorController> kController = [] {
    auto c = std::make_shared<AnimatorController>(*RagdollFighterController());
    AnimatorLayer& layer = c->layers.front();
    layer.states.push_back({"Walk", Walk(), 1.0f, ""});
    layer.transitions.push_back({"Idle", "Walk", "Walk", false});
    layer.transitions.push_back({"Walk", "Idle", "Stop", false});
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return kController;
}

SceneObject& Box(Engine& e, std::string name, SceneObject& parent, Vec3 at, Vec3 size, Color color,
                 float turn = 0) {
  SceneObject& o = e.CreateObject(std::move(name), &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles(Vec3(0, turn, 0));
  o.transform().SetLocalScale(size);
  auto& mesh = o.AddComponent<MeshRenderer>();
  mesh.primitive = MeshRenderer::Primitive::Box;
  mesh.color = color;
  return o;
}

void BuildYard(Engine& e) {
  SceneObject& yard = e.CreateObject("Yard");
  Box(e, "Floor", yard, Vec3(0, -0.1f, 0), Vec3(30, 0.2f, 30), Color{0.3f, 0.42f, 0.3f, 1});
  // Tiles across the floor, so that walking shows.
  for (int i = -3; i <= 3; ++i) {
    Box(e, "LineX" + std::to_string(i + 3), yard, Vec3(0, 0.002f, 2.0f * i),
        Vec3(14, 0.004f, 0.04f), Color{0.38f, 0.52f, 0.38f, 1});
    Box(e, "LineZ" + std::to_string(i + 3), yard, Vec3(2.0f * i, 0.002f, 0),
        Vec3(0.04f, 0.004f, 14), Color{0.38f, 0.52f, 0.38f, 1});
  }
  const Color crate{0.6f, 0.45f, 0.25f, 1};
  Box(e, "Crate1", yard, Vec3(-1.6f, 0.35f, 4.5f), Vec3(0.7f), crate, 15);
  Box(e, "Crate2", yard, Vec3(1.4f, 0.3f, 5), Vec3(0.6f), crate, -20);
  Box(e, "Crate3", yard, Vec3(-1.5f, 1.0f, 4.5f), Vec3(0.5f), crate, 40);
  Box(e, "Ramp", yard, Vec3(4, 0.3f, -1), Vec3(2, 0.15f, 3), Color{0.5f, 0.5f, 0.6f, 1}, 0)
      .transform()
      .SetLocalEulerAngles(Vec3(-12, 0, 0));
  AddSceneryColliders(yard);

  SceneObject& sun = e.CreateObject("Directional Light");
  sun.transform().SetLocalEulerAngles(Vec3(50, -30, 0));
  auto& light = sun.AddComponent<Light>();
  light.type = Light::Type::Directional;
  light.intensity = 0.9f;
  SceneObject& fill = e.CreateObject("Fill Light");
  fill.transform().SetLocalPosition(Vec3(0, 4, -2));
  auto& point = fill.AddComponent<Light>();
  point.intensity = 1.0f;
  point.range = 14;
}

SceneObject& Fighter(Engine& e, std::string name, const FighterLook& look, Vec3 at, float heading) {
  SceneObject& root = BuildFighterRig(e, std::move(name), nullptr, look, true);
  root.transform().SetLocalPosition(at);
  root.transform().SetLocalEulerAngles(Vec3(0, heading, 0));
  // What the chase camera looks at: the chest, not the feet.
  e.CreateObject("CameraTarget", &root).transform().SetLocalPosition(Vec3(0, 1.1f, 0));
  return root;
}

}  // namespace

void BuildSandboxScene(Engine& engine) {
  BuildYard(engine);

  FighterLook you;
  you.shirt = Color{0.15f, 0.45f, 0.95f, 1};
  SceneObject& player = Fighter(engine, "Player", you, Vec3(0, 0, 0), 0);
  AddFighterRagdoll(player);
  player.Require<Animator>().SetController(SandboxController());

  FighterLook red;
  red.shirt = Color{0.85f, 0.15f, 0.12f, 1};
  red.style = FighterLook::Hair::Bald;
  red.bulk = 1.18f;
  FighterLook green;
  green.shirt = Color{0.15f, 0.6f, 0.25f, 1};
  green.style = FighterLook::Hair::Cap;
  green.beard = true;
  struct Partner {
    const char* name;
    const FighterLook* look;
    Vec3 at;
    std::vector<Vec3> round;
  };
  const Partner partners[] = {
      {"Sparring1",
       &red,
       Vec3(2.5f, 0, 2),
       {Vec3(2.5f, 0, 2), Vec3(2.5f, 0, -2), Vec3(-2.5f, 0, -2)}},
      {"Sparring2", &green, Vec3(-2.5f, 0, 3), {Vec3(-2.5f, 0, 3), Vec3(0.5f, 0, 3.2f)}},
  };
  std::vector<SceneObject*> fighters{&player};
  for (const Partner& p : partners) {
    SceneObject& f = Fighter(engine, p.name, *p.look, p.at, 0);
    f.Require<Animator>().SetController(SandboxController());
    f.AddComponent<NavAgent>().speed = 1.1f;
    f.AddComponent<LocomotionController>();
    f.AddComponent<Patrol>().waypoints = p.round;
    // Animated, but solid: a flying ragdoll bumps into them.
    std::vector<RigidBody*> bodies;
    f.GetComponentsInChildren(bodies, true);
    for (RigidBody* b : bodies) b->SetDetectCollisions(true);
    fighters.push_back(&f);
  }
  engine.Require("Floor").AddComponent<WalkHere>().walker = player.GetComponent<NavAgent>();

  SceneObject& camera = engine.CreateObject("Main Camera");
  camera.transform().SetLocalPosition(Vec3(0, 3, -5));
  camera.AddComponent<Camera>().background = Color{0.45f, 0.62f, 0.85f, 1};
  auto& follow = camera.AddComponent<CameraFollow>();
  follow.distance = 4.5f;
  follow.height = 1.4f;
  for (SceneObject* f : fighters)
    follow.targets.emplace_back(&f->transform().Find("CameraTarget")->object());

  SceneObject& canvas =
      ui::Rect(engine, "Canvas", nullptr, ui::Fill({kCanvasWidth, kCanvasHeight}));
  SceneObject& title =
      ui::Rect(engine, "SandboxTitle", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {600, 100}});
  ui::Text(title, "SANDBOX", 72, ui::kGold, A::Center, true);
  // Clear of the ad banner along the bottom edge, which stays up when the player comes from
  // the match.
  SceneObject& help =
      ui::Rect(engine, "SandboxHelp", &canvas, {{0.5f, 1}, {0.5f, 1}, {0, -200}, {960, 220}});
  ui::Image(help, ui::kDark, "round");
  const char* hints[] = {"R  ragdoll on and off", "SPACE  next fighter for the camera",
                         "TAP THE FLOOR  walk there"};
  for (int i = 0; i < 3; ++i) {
    SceneObject& hint = ui::Rect(engine, "SandboxHint" + std::to_string(i + 1), &help,
                                 {{0.5f, 0}, {0.5f, 0}, {0, 25.0f + 60.0f * i}, {900, 56}});
    ui::Text(hint, hints[i], 40, ui::kWhite);
  }
  SceneObject& back = ui::Button(engine, "BtnBack", &canvas, {{0, 0}, {0, 0}, {40, 40}, {200, 90}},
                                 Color{0.35f, 0.38f, 0.48f, 1}, "BACK", 40);
  back.Require<UiButton>().AddListener([&engine] { engine.LoadSceneAsync("Main"); });
}

}  // namespace slap

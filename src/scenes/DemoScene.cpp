/*
 * Sets up a camera and a cube whose behaviour turns it frame by frame, adds one to a run count
 * kept in the prefs at start and then logs three timed beats.
 */
#include <string>

#include "core/Engine.h"
#include "core/Prefs.h"
#include "scenes/Scenes.h"

namespace slap {

namespace {

// Spins its object and counts the demo's runs in the save.
class DemoSpinner : public Behaviour {
 public:
  float degreesPerSecond = 90;

  void OnStart() override {
    Prefs& prefs = engine().prefs();
    prefs.SetInt("DemoRuns", prefs.GetInt("DemoRuns") + 1);
    engine().log().Info("Demo run " + std::to_string(prefs.GetInt("DemoRuns")));
    StartRoutine(Beat());
  }

  void OnFrame() override {
    // Scaled by the frame time, so the speed doesn't depend on the frame rate: at 90, a frame of
    // 0.02 s turns it 1.8 degrees.
    transform().Rotate(Vec3(0, degreesPerSecond * engine().time().deltaTime, 0));
  }

  Routine Beat() {
    for (int i = 1; i <= 3; ++i) {
      co_await Wait(0.5);
      engine().log().Info("Demo beat " + std::to_string(i));
    }
  }
};

}  // namespace

void BuildDemoScene(Engine& engine) {
  SceneObject& camera = engine.CreateObject("Main Camera");
  camera.transform().SetLocalPosition(Vec3(0, 1.6f, -4));
  SceneObject& stage = engine.CreateObject("Stage");
  SceneObject& cube = engine.CreateObject("Cube", &stage);
  cube.transform().SetLocalPosition(Vec3(0, 1, 0));
  cube.AddComponent<DemoSpinner>();
}

}  // namespace slap

/*
 * Ties each scene name, as passed to LoadSceneAsync, to the function that builds it; the order of
 * the calls gives the build index.
 */
#include "scenes/Scenes.h"

#include "core/Engine.h"

namespace slap {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene("Consent", BuildConsentScene);
  engine.RegisterScene("Main", BuildMainScene);
  engine.RegisterScene("Demo", BuildDemoScene);
  engine.RegisterScene("Customization", BuildCustomizationScene);
  engine.RegisterScene("Practice", BuildPracticeScene);
}

}  // namespace slap

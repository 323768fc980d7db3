// Every scene of the game, registered with an engine in build-index order: the consent scene
// first (0), then "Main" (1), then the runtime demo, then the customization screen and the
// practice duel.
#pragma once

namespace slap {

class Engine;

void RegisterScenes(Engine& engine);

// The consent scene, build index 0: the privacy-policy panel on the first launch, then on to
// "Main".
void BuildConsentScene(Engine& engine);

// The match scene: arena, fighters, HUD, panels and the match controller.
void BuildMainScene(Engine& engine);

// The customization screen: one fighter dressed from part groups and suits, turned by dragging,
// stepped through its animations; BACK returns to "Main".
void BuildCustomizationScene(Engine& engine);

// The practice duel: the match's arena and HUD driven by SceneController against one fixed
// opponent; BACK returns to "Main".
void BuildPracticeScene(Engine& engine);

// A small scene that shows the runtime working: a few objects, a routine and a preference.
void BuildDemoScene(Engine& engine);

}  // namespace slap

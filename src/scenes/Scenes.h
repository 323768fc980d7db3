// Every scene of the game, registered with an engine in build-index order.
#pragma once

namespace slap {

class Engine;

void RegisterScenes(Engine& engine);

// The match scene: arena, fighters, HUD, panels and the match controller.
void BuildMainScene(Engine& engine);

// A small scene that shows the runtime working: a few objects, a routine and a preference.
void BuildDemoScene(Engine& engine);

}  // namespace slap

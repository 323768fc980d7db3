// The end of a duel, the same for both fighters: the fighter's own first steps (its sound, the
// reward drawn into TempCoin, the input gate closed) run at once, then after `delay` seconds the
// result panel opens to the "coin" sound and counts the reward up in its label: from 0, one step
// per 0.01 s and at most one a frame, each step logged, ending on exactly the reward.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Object.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class Engine;
class GameController;

using PanelField = Ref<SceneObject> GameController::*;

// `prepare` returns the reward. Start it on the fighter: it belongs to the fighter's routines.
Routine ResultPanel(Engine* e, std::function<int32_t()> prepare, double delay, PanelField panel,
                    PanelField label);

}  // namespace slap

#include "flow/SplashManager.h"

#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "duel/Turn.h"

namespace slap {

void SplashManager::OnStart() {
  if (engine().prefs().GetInt(keys::acc) != 1) return;  // wait for the player, as long as it takes
  StartRoutine(accept());
  PanelPolicy->SetActive(false);
}

void SplashManager::Accept() {
  StartRoutine(accept());
  engine().prefs().SetInt(keys::acc, 1);
  PanelPolicy->SetActive(false);
}

void SplashManager::_policy() {
  // Only through the device: it takes http and https addresses and never runs a shell, so
  // whatever the scene holds here cannot start anything else.
  engine().device().OpenURL(policyLink);
}

Routine SplashManager::accept() {
  PanelPolicy->SetActive(false);
  // Whatever an earlier run left in the gate, the match starts with it closed.
  turn::CloseGate(engine().prefs());
  co_await Wait(3);
  engine().LoadSceneAsync("Main");
}

bool SplashManager::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<SplashManager> kOps[] = {
      {"Accept", &SplashManager::Accept},
      {"_policy", &SplashManager::_policy},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap

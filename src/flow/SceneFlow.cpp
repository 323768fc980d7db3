/*
 * Keeps an object across scene loads and lets a control load a scene by index, reached by name
 * through Invoke.
 */
#include "flow/SceneFlow.h"

#include "core/Engine.h"

namespace slap {

void bgScript::OnStart() {
  engine().DontDestroyOnLoad(object());
}

void Demo::LoadScene(int ind) {
  engine().LoadScene(ind);
}

bool Demo::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<Demo> kOps[] = {{"LoadScene", &Demo::LoadScene}};
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap

// The first screen: asks once, on the first launch, for consent to the privacy policy, and from
// then on waits 3 s and moves on to the match scene "Main" with the input gate closed.
#pragma once

#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class SplashManager : public Behaviour {
 public:
  // Address of the privacy policy; the scene supplies it.
  std::string policyLink;
  // The consent panel with the accept control and the policy link control.
  Ref<SceneObject> PanelPolicy;

  // Consent given on an earlier launch: no panel, straight on to the match.
  void OnStart() override;
  // The accept control.
  void Accept();
  // The policy link control: the address goes to the device's browser; the panel stays.
  void _policy();
  // Closes the gate and loads "Main" 3 s later.
  Routine accept();

  bool Invoke(std::string_view op, const OpArg& arg) override;
};

}  // namespace slap

// Steps the customization model through its animations: "ToNext" and "ToPrevious" on the model's
// animator, and the name of the clip playing on layer 1 (the second layer) in the clip label,
// read anew on every interface pass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Animator.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "core/Ui.h"

namespace slap {

class Animations : public Behaviour {
 public:
  Ref<Animator> _anim;
  Ref<UiText> _animClipName;
  Ref<SceneObject> _player;
  std::string _currentClipName;
  std::vector<const AnimationClip*> _currentClipInfo;

  // Checks the wiring when the scene is built: a model with an animator of two layers at least,
  // and a label. A screen without them is logged and its controls do nothing.
  void OnCreate() override;
  void OnStart() override;
  void OnInterfacePass() override;

  void next();
  void previous();

  // One line per missing piece; empty when the stepping can run.
  std::vector<std::string> Problems() const;
  bool refused() const { return refused_; }

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  bool refused_ = false;
};

}  // namespace slap

/*
 * Creation checks the wiring, and start then fetches the model's animator. The step operations
 * only fire triggers on it, and the label catches up by polling the clip layer. After a failed
 * check, start and the interface pass return at once.
 */
#include "customization/Animations.h"

#include "core/Engine.h"
#include "customization/ScreenCheck.h"

namespace slap {

namespace {
// The stepping plays on the second layer, over the base layer's pose.
constexpr int kClipLayer = 1;
}  // namespace

std::vector<std::string> Animations::Problems() const {
  std::vector<std::string> out;
  // Each test needs the one before it, so the model adds at most one line, while a missing label
  // is reported separately. One layer is refused (1 <= 1), two pass.
  if (!_player) {
    out.emplace_back("animations: no model");
  } else if (const Animator* a = _player->GetComponent<Animator>(); !a) {
    out.push_back("animations: the model " + _player->name() + " has no animator");
  } else if (a->layerCount() <= kClipLayer) {
    out.push_back("animations: the animator of " + _player->name() + " has " +
                  std::to_string(a->layerCount()) + " layer(s), the clip label reads layer 1");
  }
  if (!_animClipName) out.emplace_back("animations: no clip label");
  return out;
}

void Animations::OnCreate() {
  refused_ = RefuseIfBroken(engine(), Problems());
}

void Animations::OnStart() {
  if (refused_) return;
  _anim = _player->GetComponent<Animator>();
}

void Animations::OnInterfacePass() {
  if (refused_ || !_anim) return;
  _anim->CurrentClips(kClipLayer, _currentClipInfo);
  // A frame with nothing on the layer leaves the label as it was.
  if (_currentClipInfo.empty()) return;
  // When several clips play on the layer, the first in the list gives the name.
  _currentClipName = _currentClipInfo.front()->name;
  _animClipName->text = _currentClipName;
}

void Animations::next() {
  if (_anim) _anim->SetTrigger("ToNext");
}

void Animations::previous() {
  if (_anim) _anim->SetTrigger("ToPrevious");
}

bool Animations::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<Animations> kOps[] = {
      {"next", &Animations::next},
      {"previous", &Animations::previous},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap

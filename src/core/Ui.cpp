#include "core/Ui.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"

namespace slap {

namespace {

constexpr CanvasRect kCanvas{0, 0, kCanvasWidth, kCanvasHeight};

Vec2 ScaleMagnitude(const Transform& t) {
  const Vec3 s = t.localScale();
  return {std::fabs(s.x), std::fabs(s.y)};
}

// One rect inside its parent rect `p`, with `k` the scale of everything above the object and
// `own` the object's own scale (the rule is written out next to UiRect).
CanvasRect Place(const UiRect& r, const CanvasRect& p, Vec2 k, Vec2 own) {
  const Vec3 lp = r.transform().localPosition();
  const Vec2 anchorPoint{p.x + r.anchor.x * p.w, p.y + r.anchor.y * p.h};
  const Vec2 pivotPoint = anchorPoint + k * (r.offset + Vec2(lp.x, -lp.y));
  const Vec2 size = r.size * k * own;
  return {pivotPoint.x - r.pivot.x * size.x, pivotPoint.y - r.pivot.y * size.y, size.x, size.y};
}

// The rect that the children of `t` lay out in, and the scale accumulated down to and with `t`.
void LayoutThrough(const Transform& t, CanvasRect& rect, Vec2& scale) {
  if (const Transform* parent = t.parent()) {
    LayoutThrough(*parent, rect, scale);
  } else {
    rect = kCanvas;
    scale = {1, 1};
  }
  const Vec2 own = ScaleMagnitude(t);
  if (const UiRect* r = t.object().GetComponent<UiRect>()) rect = Place(*r, rect, scale, own);
  scale *= own;
}

bool HasArea(const CanvasRect& r) {
  return r.w > 0 && r.h > 0;
}

// Index of a root among the engine's objects, which are kept in creation order.
size_t CreationIndex(const SceneObject& root) {
  const auto& all = root.engine().objects();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].get() == &root) return i;
  }
  return all.size();
}

}  // namespace

// --- layout ----------------------------------------------------------------------------------

CanvasRect UiRect::canvasRect() const {
  CanvasRect parentRect = kCanvas;
  Vec2 above{1, 1};
  if (const Transform* parent = transform().parent()) LayoutThrough(*parent, parentRect, above);
  return Place(*this, parentRect, above, ScaleMagnitude(transform()));
}

Vec2 UiRect::canvasScale() const {
  Vec2 s{1, 1};
  for (const Transform* t = &transform(); t; t = t->parent()) {
    s *= Vec2(t->localScale());
  }
  return s;
}

bool DrawnBefore(const SceneObject& a, const SceneObject& b) {
  if (&a == &b) return false;
  std::vector<const Transform*> pa, pb;
  for (const Transform* t = &a.transform(); t; t = t->parent()) pa.push_back(t);
  for (const Transform* t = &b.transform(); t; t = t->parent()) pb.push_back(t);
  std::reverse(pa.begin(), pa.end());
  std::reverse(pb.begin(), pb.end());
  if (pa.front() != pb.front()) {
    return CreationIndex(pa.front()->object()) < CreationIndex(pb.front()->object());
  }
  size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
  if (i == pa.size()) return true;   // a is an ancestor of b: parents draw first
  if (i == pb.size()) return false;  // b is an ancestor of a
  return pa[i]->siblingIndex() < pb[i]->siblingIndex();
}

// --- widgets ---------------------------------------------------------------------------------

void UiImage::SetFillAmount(float f) {
  fill_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f);
}

float UiSlider::value() const {
  if (!(maxValue > minValue)) return minValue;
  return std::clamp(value_, minValue, maxValue);
}

void UiSlider::SetValue(float v) {
  if (std::isnan(v)) v = minValue;
  value_ = maxValue > minValue ? std::clamp(v, minValue, maxValue) : minValue;
  const float n = normalizedValue();
  if (UiImage* image = fill.get()) image->SetFillAmount(n);
  if (UiRect* knob = handle.get()) knob->anchor.x = n;
}

float UiSlider::normalizedValue() const {
  if (!(maxValue > minValue)) return 0;
  return (value() - minValue) / (maxValue - minValue);
}

void UiButton::OnAttached() {
  engine().System<UiSystem>();
}

bool UiButton::acceptsPointer() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  const UiRect* rect = GetComponent<UiRect>();
  return rect && HasArea(rect->canvasRect());
}

void UiButton::Click() {
  // Work on copies: a handler may rewire this button, and one that replaces the scene at once
  // takes the button with it while the rest of the handlers still run.
  Engine& e = engine();
  const std::string where = "click handler of \"" + name() + "\"";
  const std::vector<std::function<void()>> handlers = onClick_;
  for (const auto& handler : handlers) e.Guard(where, handler);
}

// --- dispatch --------------------------------------------------------------------------------

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  // Made on first use, possibly later in a frame whose press it did not see being read: an
  // immediate-mode button drawn this frame still knows where that press went down.
  if (engine_.input().GetPointerDown()) {
    pressPosition_ = engine_.input().pointerPosition();
    pressKnown_ = true;
  }
}

UiButton* UiSystem::ButtonAt(Vec2 p) const {
  UiButton* best = nullptr;
  for (Component* c : engine_.ObjectsOfType<UiButton>()) {
    auto* button = static_cast<UiButton*>(c);
    if (!button->acceptsPointer()) continue;
    if (!button->GetComponent<UiRect>()->canvasRect().Contains(p)) continue;
    if (!best || DrawnBefore(best->object(), button->object())) best = button;
  }
  if (!best) return nullptr;
  // A blocking panel drawn over the button takes the press; the button's own images do not.
  const Transform& mine = best->transform();
  for (Component* c : engine_.ObjectsOfType<UiImage>()) {
    auto* image = static_cast<UiImage*>(c);
    if (!image->blocksPointer || !image->isActiveAndEnabled()) continue;
    if (image->transform().IsChildOf(mine)) continue;
    const UiRect* rect = image->GetComponent<UiRect>();
    if (!rect) continue;
    const CanvasRect r = rect->canvasRect();
    if (!HasArea(r) || !r.Contains(p)) continue;
    if (DrawnBefore(best->object(), image->object())) return nullptr;
  }
  return best;
}

void UiSystem::DispatchButtons() {
  const Input& in = engine_.input();
  const Vec2 p = in.pointerPosition();
  if (in.GetPointerDown()) {
    pressPosition_ = p;
    pressKnown_ = true;
    if (UiButton* previous = pressedButton_.get()) previous->pressed_ = false;
    pressedButton_ = ButtonAt(p);
    pressOnControl_ = pressedButton_.get() != nullptr;
  }
  UiButton* target = pressedButton_.get();
  if (!target) return;
  if (in.GetPointerUp()) {
    pressedButton_.reset();
    target->pressed_ = false;
    if (ButtonAt(p) == target) target->Click();
    return;
  }
  target->pressed_ = in.GetPointerHeld() && ButtonAt(p) == target;
}

void UiSystem::Run(Phase phase) {
  if (phase == Phase::Controls) {
    DispatchButtons();
  } else if (phase == Phase::FrameEnd) {
    // The list of the finished frame is what the window draws until the next one is done.
    shown_.swap(building_);
    building_.clear();
  }
}

void UiSystem::OnSceneReplaced() {
  // A press that began on the old scene does not finish on the new one.
  pressedButton_.reset();
  pressKnown_ = false;
  pressOnControl_ = false;
}

bool UiSystem::ImmediateClicked(const CanvasRect& rect) {
  const Input& in = engine_.input();
  if (!in.GetPointerUp() || !HasArea(rect)) return false;
  if (immediateTakenFrame_ == engine_.time().frameCount) return false;
  if (!pressKnown_ || !rect.Contains(pressPosition_) || !rect.Contains(in.pointerPosition())) {
    return false;
  }
  immediateTakenFrame_ = engine_.time().frameCount;
  return true;
}

bool UiSystem::ImmediatePressed(const CanvasRect& rect) const {
  const Input& in = engine_.input();
  return in.GetPointerHeld() && pressKnown_ && HasArea(rect) && rect.Contains(pressPosition_) &&
         rect.Contains(in.pointerPosition());
}

namespace gui {

void Label(CanvasRect rect, const std::string& text) {
  Engine::Current().System<UiSystem>().AddImmediate({rect, text, false, false});
}

bool Button(CanvasRect rect, const std::string& label) {
  UiSystem& ui = Engine::Current().System<UiSystem>();
  const bool clicked = ui.ImmediateClicked(rect);
  ui.AddImmediate({rect, label, true, ui.ImmediatePressed(rect)});
  return clicked;
}

}  // namespace gui

}  // namespace slap

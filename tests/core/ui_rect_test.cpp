// Layout of rects on the reference canvas and the draw order that decides overlaps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ui_fixture.h"

namespace slap::testing {
namespace {

// One level of a hierarchy, root first; the last level is the rect under test.
struct Level {
  // When false, the object gets only its scale and local position and no UiRect, so the layout has
  // to look further up for the parent rect.
  bool hasRect = true;
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // Measured with y pointing down, unlike localPosition below, whose y points up.
  Vec2 offset{0, 0};
  Vec2 size{100, 100};
  Vec3 scale{1, 1, 1};
  Vec3 localPosition{0, 0, 0};
};

// The levels form a single chain, each one the child of the level before it. The expected rect is
// in canvas units and belongs to the last level.
struct RectCase {
  std::string name;
  std::vector<Level> levels;
  CanvasRect expected;
};

// With anchor and pivot both at the top-left, the offset is the rect's corner relative to its
// parent's corner, as long as no ancestor is scaled.
Level TopLeft(Vec2 offset, Vec2 size) {
  Level l;
  l.anchor = {0, 0};
  l.pivot = {0, 0};
  l.offset = offset;
  l.size = size;
  return l;
}

// Works on a copy, so the table can use the same base level both scaled and unscaled.
Level Scaled(Level l, Vec3 scale) {
  l.scale = scale;
  return l;
}

Level Plain(Vec3 scale = {1, 1, 1}) {
  Level l;
  l.hasRect = false;
  l.scale = scale;
  return l;
}

// On the 1080 x 1920 canvas the pivot point is the parent's corner plus anchor times parent size
// plus offset, and the rect's corner lies pivot times size before it. For the centred 200 x 100
// rect that gives 540 - 100 = 440 and 960 - 50 = 910.
std::vector<RectCase> RectCases() {
  Level centred;
  centred.size = {200, 100};
  Level bottomRight;
  bottomRight.anchor = {1, 1};
  bottomRight.pivot = {1, 1};
  // Negative offsets lead inwards from this corner: x is 1080 - 10 - 200 = 870 and y is 1920 - 20
  // - 100 = 1800.
  bottomRight.offset = {-10, -20};
  bottomRight.size = {200, 100};
  Level hangingBelow;  // pivot at its top edge, anchored to the bottom middle
  // The top edge lands on the canvas bottom at y 1920, so the whole rect is off the canvas. Layout
  // does not clamp it.
  hangingBelow.anchor = {0.5f, 1};
  hangingBelow.pivot = {0.5f, 0};
  hangingBelow.size = {300, 50};
  Level moved = TopLeft({0, 0}, {200, 100});
  // The y of 40 points up and becomes -40 on the canvas, and the depth of 7 has no effect.
  moved.localPosition = {30, 40, 7};
  Level cornerChild;  // sits in the bottom-right corner of its parent
  cornerChild.anchor = {1, 1};
  cornerChild.pivot = {1, 1};
  cornerChild.size = {50, 50};
  Level cornerChildOffset = cornerChild;
  // Under the panel at half scale, the parent's corner is (300, 350) and the offset counts for -5,
  // so the 25 x 25 child starts at x 300 - 5 - 25 = 270 and y 325.
  cornerChildOffset.offset = {-10, 0};
  Level centreChild;
  // With a rect-less object of scale 2 between it and the panel, the anchor stays at the panel's
  // centre (300, 350). The offset becomes 20 and the size 100, so the corner is (270, 320).
  centreChild.offset = {10, 10};
  centreChild.size = {50, 50};
  const Level panel = TopLeft({100, 200}, {400, 300});
  Level centrePanel;
  centrePanel.size = {400, 300};

  return {
      {"centred on the canvas", {centred}, {440, 910, 200, 100}},
      {"top-left corner with offset", {TopLeft({10, 20}, {200, 100})}, {10, 20, 200, 100}},
      {"bottom-right corner, offset inwards", {bottomRight}, {870, 1800, 200, 100}},
      {"pivot and anchor on different edges", {hangingBelow}, {390, 1920, 300, 50}},
      {"own scale shrinks about the pivot",
       {Scaled(centred, {0.5f, 0.5f, 1})},
       {490, 935, 100, 50}},
      {"own scale does not scale its own offset",
       {Scaled(TopLeft({100, 100}, {200, 100}), {0.5f, 0.5f, 1})},
       {100, 100, 100, 50}},
      {"local position adds to the offset, y up", {moved}, {30, -40, 200, 100}},
      {"depth scale is ignored", {Scaled(centred, {1, 1, 0})}, {440, 910, 200, 100}},
      {"negative scale counts by magnitude", {Scaled(centred, {-1, 1, 1})}, {440, 910, 200, 100}},
      {"zero x scale leaves no width", {Scaled(centred, {0, 1, 1})}, {540, 910, 0, 100}},
      {"nested in the parent's rect", {panel, cornerChild}, {450, 450, 50, 50}},
      {"parent scale moves and shrinks the child",
       {Scaled(panel, {0.5f, 0.5f, 1}), cornerChildOffset},
       {270, 325, 25, 25}},
      {"centred parent shrinks about its centre, child with it",
       {Scaled(centrePanel, {0.5f, 0.5f, 1}), centreChild},
       {532.5f, 952.5f, 25, 25}},
      {"scale of an object without a rect acts about the child's anchor",
       {panel, Plain({2, 2, 1}), centreChild},
       {270, 320, 100, 100}},
      {"object without a rect is skipped for the parent rect",
       {panel, Plain(), cornerChild},
       {450, 450, 50, 50}},
      {"scale above a rect-less root still applies",
       {Plain({0.5f, 0.5f, 1}), TopLeft({100, 100}, {200, 100})},
       {50, 50, 100, 50}},
      {"zero scale of a grandparent empties the rect",
       {Scaled(panel, {1, 0, 1}), Plain(), cornerChild},
       {450, 200, 50, 0}},
  };
}

class UiRectLayout : public UiFixture {};

// Every case starts a chain of its own with a null parent. Objects of earlier cases stay in the
// engine as separate roots and do not affect it.
TEST_F(UiRectLayout, TableOfAnchorsPivotsScalesAndParents) {
  for (const RectCase& c : RectCases()) {
    SCOPED_TRACE(c.name);
    SceneObject* parent = nullptr;
    UiRect* last = nullptr;
    for (const Level& level : c.levels) {
      SceneObject& o = engine.CreateObject(c.name, parent);
      o.transform().SetLocalScale(level.scale);
      o.transform().SetLocalPosition(level.localPosition);
      if (level.hasRect) {
        auto& r = o.AddComponent<UiRect>();
        r.anchor = level.anchor;
        r.pivot = level.pivot;
        r.offset = level.offset;
        r.size = level.size;
        last = &r;
      }
      // Done for levels without a rect too, so that they stay in the chain and their scale reaches
      // the levels below.
      parent = &o;
    }
    ASSERT_NE(last, nullptr);
    const CanvasRect got = last->canvasRect();
    EXPECT_FLOAT_EQ(got.x, c.expected.x);
    EXPECT_FLOAT_EQ(got.y, c.expected.y);
    EXPECT_FLOAT_EQ(got.w, c.expected.w);
    EXPECT_FLOAT_EQ(got.h, c.expected.h);
  }
}

TEST_F(UiRectLayout, CanvasScaleMultipliesEveryAncestorSigned) {
  SceneObject& root = engine.CreateObject("Root");
  root.transform().SetLocalScale({2, 0.5f, 9});
  SceneObject& middle = engine.CreateObject("Middle", &root);
  middle.transform().SetLocalScale({-1, 3, 1});
  SceneObject& leaf = MakeRect("Leaf", {0, 0, 10, 10}, &middle);
  leaf.transform().SetLocalScale({0.25f, 1, 1});
  // The product takes in the leaf's own scale: x is 2 * -1 * 0.25 = -0.5 and y is 0.5 * 3 * 1 =
  // 1.5. The sign is kept here, while canvasRect() uses only the magnitude.
  const Vec2 s = leaf.GetComponent<UiRect>()->canvasScale();
  EXPECT_FLOAT_EQ(s.x, -0.5f);
  EXPECT_FLOAT_EQ(s.y, 1.5f);
}

TEST_F(UiRectLayout, RectFollowsScaleChangesOfAncestorsAtOnce) {
  // The start button shrinks to nothing along y: the rect reads the scale each time.
  SceneObject& panel = MakeRect("Panel", {0, 0, 1080, 1920});
  SceneObject& button = MakeRect("Button", {100, 100, 200, 100}, &panel);
  // The same reference is read after each change with no frame stepped in between, so a rect
  // cached once per frame would fail here.
  const UiRect& rect = *button.GetComponent<UiRect>();
  EXPECT_FLOAT_EQ(rect.canvasRect().h, 100);
  panel.transform().SetLocalScale({1, 0.5f, 1});
  // The button's offset of 100 is scaled by its parent, so both its top and its height become 50.
  EXPECT_FLOAT_EQ(rect.canvasRect().y, 50);
  EXPECT_FLOAT_EQ(rect.canvasRect().h, 50);
  panel.transform().SetLocalScale({1, 0, 1});
  EXPECT_FLOAT_EQ(rect.canvasRect().h, 0);
}

TEST_F(UiRectLayout, DrawOrderIsRootsByCreationThenDepthFirstBySibling) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  SceneObject& panel = engine.CreateObject("Panel", &canvas);
  SceneObject& top = engine.CreateObject("Top", &canvas);
  SceneObject& onTop = engine.CreateObject("OnTop", &top);
  SceneObject& inPanel = engine.CreateObject("InPanel", &panel);  // created last, drawn earlier
  SceneObject& overlay = engine.CreateObject("Overlay");          // a later root

  struct OrderCase {
    const char* name;
    const SceneObject* a;
    const SceneObject* b;
    bool aBeforeB;
  };
  const OrderCase cases[] = {
      {"parent before child", &canvas, &panel, true},
      {"child after parent", &panel, &canvas, false},
      {"ancestor before grandchild", &canvas, &onTop, true},
      {"earlier sibling's subtree first", &inPanel, &onTop, true},
      {"later sibling's subtree last", &onTop, &inPanel, false},
      {"later root after everything of an earlier root", &onTop, &overlay, true},
      {"earlier root before a later one", &overlay, &canvas, false},
      {"same object is not before itself", &panel, &panel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order is strict: swapping two different objects flips the answer, and an object compared
    // with itself gives false.
    EXPECT_EQ(DrawnBefore(*c.a, *c.b), c.aBeforeB);
  }

  // Reparenting moves an object to the end of its new parent's children.
  panel.transform().SetParent(&top.transform());
  // InPanel moves along with its parent. The tree is now Canvas > Top > [OnTop, Panel > InPanel],
  // which reverses the earlier answer for this pair.
  EXPECT_TRUE(DrawnBefore(onTop, inPanel));
}

}  // namespace
}  // namespace slap::testing

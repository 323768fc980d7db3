/*
 * Builds the figure of the customization scene: a bald, skin-coloured fighter rig with the
 * alternatives for each part group and the suits hung from its bones as primitives.
 * BuildCustomModel finds the bones, then passes them to one builder per group, which creates its
 * alternatives and returns pointers to them. The animation comes from ShowcaseController, which
 * loops altered copies of the fighter's clips and steps between them on triggers. Those copies
 * keep the spine and legs still, and the garments' fixed offsets from the hips depend on that.
 */
#include "scenes/CustomizationModel.h"

#include <string>
#include <utility>

#include "core/Engine.h"
#include "core/Media.h"
#include "scenes/FighterRig.h"
#include "scenes/Props.h"

namespace slap::custom_scene {

namespace {

using P = MeshRenderer::Primitive;

const Color kSkin{0.96f, 0.78f, 0.64f, 1};

// One piece of an alternative: a primitive below `holder`.
void Piece(Engine& e, SceneObject& holder, P shape, Vec3 at, Vec3 size, Color color) {
  // Pieces of one holder share a name, such as "CapMesh" for both parts of the cap, so a piece
  // cannot be told from its siblings by name.
  Prop(e, holder.name() + "Mesh", &holder, shape, at, size, color);
}

SceneObject& Alternative(Engine& e, std::string name, SceneObject& bone) {
  return e.CreateObject(std::move(name), &bone);
}

// Goes down one level per name and looks at direct children only, so a path must spell out each
// bone on the way. The walk relies on RaiseMissing not returning, as `next` is dereferenced right
// after it.
SceneObject& Bone(SceneObject& root, std::initializer_list<const char*> path) {
  SceneObject* at = &root;
  for (const char* name : path) {
    SceneObject* next = nullptr;
    for (Transform* child : at->transform().children()) {
      if (child->object().name() == name) next = &child->object();
    }
    if (!next) RaiseMissing(std::string("no bone ") + name + " below " + at->Path());
    at = next;
  }
  return *at;
}

// Both feet and both legs, each a mirror of the other about the hips' middle. The legs stand
// still in the showcase clips, so a garment for both legs can hang from the hips in one piece.
template <class F>
void BothSides(F f) {
  f(-0.1f);
  f(0.1f);
}

PartGroup Hair(Engine& e, SceneObject& head) {
  PartGroup g{"HAIR", "Hair", {}, true};
  const Color brown{0.35f, 0.22f, 0.1f, 1};
  SceneObject& hair = Alternative(e, "Short Hair", head);
  Piece(e, hair, P::Sphere, Vec3(0, 0.23f, -0.02f), Vec3(0.33f, 0.18f, 0.33f), brown);
  SceneObject& mohawk = Alternative(e, "Mohawk", head);
  Piece(e, mohawk, P::Box, Vec3(0, 0.27f, -0.02f), Vec3(0.05f, 0.13f, 0.25f),
        Color{0.1f, 0.1f, 0.12f, 1});
  SceneObject& cap = Alternative(e, "Cap", head);
  const Color red{0.85f, 0.15f, 0.15f, 1};
  Piece(e, cap, P::Sphere, Vec3(0, 0.24f, 0), Vec3(0.34f, 0.17f, 0.34f), red);
  Piece(e, cap, P::Box, Vec3(0, 0.2f, 0.15f), Vec3(0.2f, 0.02f, 0.12f), red);
  SceneObject& longHair = Alternative(e, "Long Hair", head);
  const Color blond{0.9f, 0.75f, 0.35f, 1};
  Piece(e, longHair, P::Sphere, Vec3(0, 0.22f, -0.03f), Vec3(0.34f, 0.19f, 0.34f), blond);
  Piece(e, longHair, P::Box, Vec3(0, 0.02f, -0.14f), Vec3(0.18f, 0.3f, 0.06f), blond);
  g.parts = {&hair, &mohawk, &cap, &longHair};
  return g;
}

PartGroup Face(Engine& e, SceneObject& head) {
  PartGroup g{"FACE", "Face", {}, true};
  // An empty object, so wearing nothing on the face is an ordinary alternative and the list holds
  // no null.
  SceneObject& none = Alternative(e, "No Extras", head);
  SceneObject& beard = Alternative(e, "Beard", head);
  Piece(e, beard, P::Box, Vec3(0, 0.04f, 0.08f), Vec3(0.22f, 0.1f, 0.12f),
        Color{0.3f, 0.2f, 0.1f, 1});
  SceneObject& glasses = Alternative(e, "Glasses", head);
  const Color frame{0.05f, 0.05f, 0.08f, 1};
  // The lenses sit at 0.1 * 0.55 = 0.055 either side of the middle and are 0.075 wide, which
  // leaves a gap of 0.035 that the 0.05 wide bridge below spans.
  BothSides([&](float x) {
    Piece(e, glasses, P::Box, Vec3(x * 0.55f, 0.17f, 0.135f), Vec3(0.075f, 0.05f, 0.02f), frame);
  });
  Piece(e, glasses, P::Box, Vec3(0, 0.175f, 0.14f), Vec3(0.05f, 0.012f, 0.012f), frame);
  g.parts = {&none, &beard, &glasses};
  return g;
}

PartGroup Torso(Engine& e, SceneObject& spine) {
  PartGroup g{"TOP", "Torso", {}, false};
  SceneObject& tee = Alternative(e, "T-Shirt", spine);
  Piece(e, tee, P::Box, Vec3(0, 0.27f, 0), Vec3(0.46f, 0.56f, 0.36f),
        Color{0.15f, 0.45f, 0.95f, 1});
  SceneObject& hoodie = Alternative(e, "Hoodie", spine);
  const Color grey{0.45f, 0.47f, 0.52f, 1};
  Piece(e, hoodie, P::Box, Vec3(0, 0.27f, 0), Vec3(0.47f, 0.57f, 0.37f), grey);
  Piece(e, hoodie, P::Sphere, Vec3(0, 0.55f, -0.13f), Vec3(0.3f, 0.16f, 0.16f), grey);
  Piece(e, hoodie, P::Box, Vec3(0, 0.1f, 0.14f), Vec3(0.26f, 0.1f, 0.01f),
        Color{0.35f, 0.37f, 0.42f, 1});
  SceneObject& tank = Alternative(e, "Tank Top", spine);
  Piece(e, tank, P::Box, Vec3(0, 0.25f, 0), Vec3(0.46f, 0.5f, 0.36f),
        Color{0.95f, 0.95f, 0.95f, 1});
  // The stripes are 0.01 wider and deeper than the shirt, so they stand 0.005 proud on each side;
  // at equal sizes their faces would coincide and flicker.
  for (float y : {0.1f, 0.3f}) {
    Piece(e, tank, P::Box, Vec3(0, y, 0), Vec3(0.47f, 0.05f, 0.37f), Color{0.9f, 0.2f, 0.2f, 1});
  }
  g.parts = {&tee, &hoodie, &tank};
  return g;
}

PartGroup Legs(Engine& e, SceneObject& hips) {
  PartGroup g{"LEGS", "Legs", {}, false};
  SceneObject& shorts = Alternative(e, "Shorts", hips);
  const Color navy{0.12f, 0.16f, 0.35f, 1};
  Piece(e, shorts, P::Box, Vec3(0, -0.01f, 0), Vec3(0.38f, 0.2f, 0.24f), navy);
  BothSides([&](float x) {
    Piece(e, shorts, P::Box, Vec3(x, -0.2f, 0), Vec3(0.18f, 0.3f, 0.18f), navy);
  });
  SceneObject& jeans = Alternative(e, "Jeans", hips);
  const Color denim{0.2f, 0.3f, 0.6f, 1};
  Piece(e, jeans, P::Box, Vec3(0, -0.01f, 0), Vec3(0.38f, 0.2f, 0.24f), denim);
  // The legs reach from -0.06 down to -0.84 and the hip block ends at -0.11, so they overlap by
  // 0.05 and no gap shows at the top.
  BothSides([&](float x) {
    Piece(e, jeans, P::Box, Vec3(x, -0.45f, 0), Vec3(0.17f, 0.78f, 0.17f), denim);
  });
  SceneObject& kilt = Alternative(e, "Kilt", hips);
  Piece(e, kilt, P::Box, Vec3(0, -0.2f, 0), Vec3(0.42f, 0.46f, 0.28f),
        Color{0.1f, 0.45f, 0.25f, 1});
  // The belt spans -0.005 to 0.045 and so covers the kilt's top edge at 0.03.
  Piece(e, kilt, P::Box, Vec3(0, 0.02f, 0), Vec3(0.43f, 0.05f, 0.29f),
        Color{0.25f, 0.15f, 0.08f, 1});
  g.parts = {&shorts, &jeans, &kilt};
  return g;
}

// Heights here are measured from the hips, not the feet: the sneakers' soles end at -0.925 and the
// boots at -0.93. Moving the hips bone or changing the leg length in the rig means changing these
// numbers too.
PartGroup Shoes(Engine& e, SceneObject& hips) {
  PartGroup g{"SHOES", "Shoes", {}, false};
  SceneObject& sneakers = Alternative(e, "Sneakers", hips);
  SceneObject& boots = Alternative(e, "Boots", hips);
  SceneObject& sandals = Alternative(e, "Sandals", hips);
  BothSides([&](float x) {
    Piece(e, sneakers, P::Box, Vec3(x, -0.87f, 0.06f), Vec3(0.14f, 0.1f, 0.28f),
          Color{0.95f, 0.95f, 0.95f, 1});
    Piece(e, sneakers, P::Box, Vec3(x, -0.915f, 0.06f), Vec3(0.145f, 0.02f, 0.29f),
          Color{0.9f, 0.3f, 0.2f, 1});
    Piece(e, boots, P::Box, Vec3(x, -0.82f, 0.04f), Vec3(0.15f, 0.22f, 0.28f),
          Color{0.4f, 0.25f, 0.12f, 1});
    Piece(e, sandals, P::Box, Vec3(x, -0.91f, 0.05f), Vec3(0.14f, 0.03f, 0.28f),
          Color{0.75f, 0.6f, 0.35f, 1});
    Piece(e, sandals, P::Box, Vec3(x, -0.88f, 0.08f), Vec3(0.135f, 0.02f, 0.04f),
          Color{0.5f, 0.35f, 0.2f, 1});
  });
  g.parts = {&sneakers, &boots, &sandals};
  return g;
}

// A suit stands in for the top, the legs and the shoes, so it hangs from the hips in one piece.
SceneObject& Wrestler(Engine& e, SceneObject& hips) {
  SceneObject& suit = e.CreateObject("Wrestler", &hips);
  const Color purple{0.55f, 0.2f, 0.75f, 1};
  Piece(e, suit, P::Box, Vec3(0, 0.34f, 0), Vec3(0.45f, 0.58f, 0.27f), purple);
  Piece(e, suit, P::Box, Vec3(0, 0, 0), Vec3(0.39f, 0.21f, 0.25f), purple);
  // The emblem's back lies at 0.135, exactly the front of the torso block (half of 0.27), so its
  // full 0.01 thickness shows.
  Piece(e, suit, P::Box, Vec3(0, 0.34f, 0.14f), Vec3(0.12f, 0.2f, 0.01f), Color{1, 0.8f, 0.15f, 1});
  BothSides([&](float x) {
    Piece(e, suit, P::Box, Vec3(x, -0.16f, 0), Vec3(0.18f, 0.22f, 0.18f), purple);
    Piece(e, suit, P::Box, Vec3(x, -0.8f, 0.04f), Vec3(0.155f, 0.26f, 0.28f),
          Color{0.15f, 0.1f, 0.2f, 1});
  });
  return suit;
}

SceneObject& Robe(Engine& e, SceneObject& hips) {
  SceneObject& suit = e.CreateObject("Robe", &hips);
  const Color gold{0.95f, 0.72f, 0.15f, 1};
  Piece(e, suit, P::Box, Vec3(0, 0.08f, 0), Vec3(0.5f, 1.1f, 0.32f), gold);
  Piece(e, suit, P::Box, Vec3(0, 0.02f, 0.165f), Vec3(0.51f, 0.06f, 0.01f),
        Color{0.7f, 0.1f, 0.1f, 1});
  Piece(e, suit, P::Box, Vec3(0, 0.6f, 0.05f), Vec3(0.36f, 0.08f, 0.28f),
        Color{0.7f, 0.1f, 0.1f, 1});
  return suit;
}

struct ShowcaseClip {
  const char* state;  // the fighter clip it plays
  const char* name;   // what the clip label shows
};
// The order here is the order in which the clips are stepped through, and the first entry is the
// one shown at the start. The names also serve as state names that transitions refer to, so they
// must differ from each other.
constexpr ShowcaseClip kShowcase[] = {{"Idle", "Idle"},        {"SlapReady", "Ready"},
                                      {"GetSlap", "Brace"},    {"Slap1", "Slap"},
                                      {"Victory1", "Victory"}, {"Sad", "Sad"}};

// A looping copy of a fighter clip with the spine and legs left at rest (the garments and suits
// that span several bones hang from the hips) and without the slap's contact event.
std::shared_ptr<const AnimationClip> ShowcaseCopy(const AnimationClip& clip, std::string name) {
  // Changes go to a copy because the original clip belongs to the fighters' own controller, which
  // still needs its events and body curves.
  auto copy = std::make_shared<AnimationClip>(clip);
  copy->name = std::move(name);
  copy->loop = true;
  copy->events.clear();
  // Paths are compared whole, so curves for bones further down, such as one for "Hips/Spine/Head",
  // stay and still move the head.
  std::erase_if(copy->curves, [](const AnimationCurve& c) {
    return c.path == "Hips/Spine" || c.path == "Hips/LegL" || c.path == "Hips/LegR";
  });
  return copy;
}

const AnimationClip& FighterClip(const std::string& state) {
  for (const AnimatorState& s : FighterController()->layers.front().states) {
    if (s.name == state) return *s.clip;
  }
  RaiseMissing("no fighter clip " + state);
}

}  // namespace

// Built once, in the order of the showcase states, so an index into this list also fits the states
// of the "Showcase" layer.
const std::vector<std::string>& ShowcaseClips() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const ShowcaseClip& c : kShowcase) out.emplace_back(c.name);
    return out;
  }();
  return names;
}

std::shared_ptr<const AnimatorController> ShowcaseController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer base;
    base.name = "Base Layer";
    base.defaultState = "Idle";
    base.states.push_back({"Idle", ShowcaseCopy(FighterClip("Idle"), "Idle"), 1, ""});
    AnimatorLayer show;
    show.name = "Showcase";
    const int count = static_cast<int>(std::size(kShowcase));
    for (int i = 0; i < count; ++i) {
      const ShowcaseClip& clip = kShowcase[i];
      show.states.push_back({clip.name, ShowcaseCopy(FighterClip(clip.state), clip.name), 1, ""});
      // Both ends wrap round. With six clips, "Sad" at 5 goes on to 6 % 6 = 0, "Idle", and "Idle"
      // goes back to (0 + 6 - 1) % 6 = 5; without adding the count, -1 % 6 would stay -1 and index
      // before the array.
      const char* next = kShowcase[(i + 1) % count].name;
      const char* previous = kShowcase[(i + count - 1) % count].name;
      show.transitions.push_back({clip.name, next, "ToNext", false});
      show.transitions.push_back({clip.name, previous, "ToPrevious", false});
    }
    show.defaultState = kShowcase[0].name;
    c->layers = {std::move(base), std::move(show)};
    return c;
  }();
  return controller;
}

CustomModel BuildCustomModel(Engine& e) {
  // Skin colour in the clothing slots makes the body look bare wherever no garment covers it, and
  // the bald style keeps the rig's own hair from showing through the hair alternatives.
  FighterLook bare;
  bare.skin = kSkin;
  bare.shirt = kSkin;
  bare.pants = kSkin;
  bare.shoes = kSkin;
  bare.style = FighterLook::Hair::Bald;
  CustomModel m;
  m.root = &BuildFighterRig(e, "CustomModel", nullptr, bare, true);
  m.root->Require<Animator>().SetController(ShowcaseController());
  SceneObject& hips = Bone(*m.root, {"Hips"});
  SceneObject& spine = Bone(hips, {"Spine"});
  SceneObject& head = Bone(spine, {"Head"});
  m.groups = {Hair(e, head), Face(e, head), Torso(e, spine), Legs(e, hips), Shoes(e, hips)};
  // The null entry stands for wearing no suit, so code that walks this list must check the
  // pointer. Suits and alternatives are created together here, and choosing which of them to show
  // is left to the caller.
  m.suits = {{"NO SUIT", nullptr}, {"WRESTLER", &Wrestler(e, hips)}, {"ROBE", &Robe(e, hips)}};
  return m;
}

}  // namespace slap::custom_scene

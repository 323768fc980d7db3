#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <string_view>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "platform/desktop/Presentation.h"

namespace slap::desktop {

namespace {

// More point lights than this in view: the first ones found are used.
constexpr size_t kMaxPointLights = 4;

// Mesh slots in drawing order: the fighters' round and sculpted shapes first (near, small, seen
// whole), then the big flat ones (floor, walls), so the depth test throws away hidden floor
// pixels before they are lit. Fine before coarse for each.
constexpr int kPrimitiveOrder[] = {7, 6, 8, 5, 1, 2, 3, 0, 4};
static_assert(std::size(kPrimitiveOrder) == kPrimitiveCount);

// Two looks share one vertex stage. Fighters (and anything small) are lit per pixel with a soft
// two-band ramp, a warm rim from behind and a small highlight; the point lights, far from them
// next to their size, are summed per vertex. The arena (anything large) gets the cheap path: sky
// and sun per vertex, the point lights per pixel from vectors the vertex stage interpolates,
// darkening towards the rafters. The arena covers most of the screen, so its path decides the
// frame rate of a software rasteriser, which also pays for every value interpolated across a
// triangle: the colour is flat, one per instance.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iNormal0;
layout(location = 7) in vec4 iNormal1;
layout(location = 8) in vec4 iNormal2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
flat out vec4 vColor;
out vec3 vDiffuse;
#ifdef ARENA
#if POINT_LIGHTS > 0
// Per light: the vector to it (xyz) and its dot with the normal (w). Both are linear across a
// flat face, so interpolating them is exact there.
out vec4 vToLight[POINT_LIGHTS];
#endif
#else
out vec3 vNormal;
out vec3 vToEye;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal);
  vColor = iColor;
  float up = n.y * 0.5 + 0.5;
  vec3 hemi = mix(uGround, uSky, up);
#ifdef ARENA
  // High up the walls fade into the dark of the hall.
  float hall = mix(1.0, 0.35, clamp((world.y - 1.0) / 6.0, 0.0, 1.0));
  vDiffuse = (hemi * 0.8 + uLightColor * (0.75 * max(dot(n, -uLightDir), 0.0))) * hall;
#if POINT_LIGHTS > 0
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPos[i].xyz - world.xyz;
    vToLight[i] = vec4(d, dot(n, d));
  }
#endif
#else
  vec3 diffuse = hemi;
#if POINT_LIGHTS > 0
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPos[i].xyz - world.xyz;
    float r = uPointPos[i].w;
    float dd = dot(d, d);
    float att = max(1.0 - dd / (r * r), 0.0);
    att *= att;
    diffuse += uPointColor[i] * (max(dot(n, d), 0.0) * inversesqrt(max(dd, 0.000001)) * att);
  }
#endif
  vDiffuse = diffuse;
  vNormal = n;
  vToEye = uCameraPos - world.xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(#version 330 core
flat in vec4 vColor;
in vec3 vDiffuse;
#ifdef ARENA
#if POINT_LIGHTS > 0
in vec4 vToLight[POINT_LIGHTS];
uniform vec4 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
#else
in vec3 vNormal;
in vec3 vToEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
#endif
out vec4 fragColor;
// x^16 by squaring: a software rasteriser pays for pow() on every pixel.
float Shine(float x) {
  x *= x;
  x *= x;
  x *= x;
  return x * x;
}
void main() {
  vec3 diffuse = vDiffuse;
#ifdef ARENA
#if POINT_LIGHTS > 0
  // A loop of constant length: the compiler unrolls it, where a loop over a uniform count would
  // run every pixel through the slow general case.
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec4 d = vToLight[i];
    float r = uPointPos[i].w;
    float dd = dot(d.xyz, d.xyz);
    float att = max(1.0 - dd / (r * r), 0.0);
    diffuse += uPointColor[i] * (att * att * max(d.w, 0.0) * inversesqrt(max(dd, 0.000001)));
  }
#endif
  fragColor = vec4(vColor.rgb * diffuse, vColor.a);
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(vToEye);
  vec3 l = -uLightDir;
  float ndl = dot(n, l);
  // Two soft bands: lit and shade, with a narrow blend between them.
  float band = smoothstep(-0.05, 0.25, ndl);
  diffuse += uLightColor * (0.25 + 0.75 * band) * (0.55 + 0.45 * max(ndl, 0.0));
  vec3 shine = uLightColor * (Shine(max(dot(n, normalize(l + v)), 0.0)) * 0.18 * band);
  // The rim: light from behind the fighter, strongest at the silhouette, and only on the upper
  // side so the feet do not glow.
  float edge = 1.0 - max(dot(n, v), 0.0);
  float rim = edge * edge * edge * clamp(n.y + 0.6, 0.0, 1.0);
  vec3 color = vColor.rgb * diffuse * 0.92 + shine + rim * vec3(0.35, 0.32, 0.3);
  fragColor = vec4(color, vColor.a);
#endif
}
)";

const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iU;
layout(location = 3) in vec3 iV;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec2 iShape;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColor;
flat out vec2 vShape;
void main() {
  vLocal = aCorner;
  vColor = iColor;
  vShape = iShape;
  gl_Position = uViewProj * vec4(iCenter + iU * aCorner.x + iV * aCorner.y, 1.0);
}
)";

// Premultiplied output: an additive quad writes alpha 0, so one blend mode serves both. One
// program per shape (SHAPE, the renderer's Shape): a software rasteriser would run every
// shape's branch on every pixel of a program that chose at run time.
const char* kQuadFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
flat in vec2 vShape;
out vec4 fragColor;
void main() {
#if SHAPE == 1
  float r = length(vLocal);
  float w = max(fwidth(r), 0.0001);
  float a = clamp((1.0 - r) / w, 0.0, 1.0);
#elif SHAPE == 2
  float a = clamp(1.0 - length(vLocal), 0.0, 1.0);
  a *= a;
#elif SHAPE == 3
  float a = clamp(1.0 - abs(length(vLocal) - 0.8) / 0.2, 0.0, 1.0);
#elif SHAPE == 4
  float a = clamp(1.0 - vLocal.x * vLocal.x, 0.0, 1.0) * clamp(1.0 - abs(vLocal.y), 0.0, 1.0);
#elif SHAPE == 5
  float a = 1.0 - smoothstep(0.3, 1.0, length(vLocal));
#else
  float a = 1.0;
#endif
  float alpha = vColor.a * a;
  if (alpha <= 0.002) discard;
  fragColor = vec4(vColor.rgb * alpha, vShape.y > 0.5 ? 0.0 : alpha);
}
)";

void StoreMat4(const Mat4& m, float* out) {
  const float* p = glm::value_ptr(m);
  std::copy(p, p + 16, out);
}

// Small stateless random numbers: a particle's whole life follows from (effect, play, index),
// so a burst looks the same on every frame it is drawn and in every run.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float Random01(uint32_t seed, uint32_t index, uint32_t salt) {
  return static_cast<float>(Hash(seed ^ Hash(index * 0x9E3779B9U + salt)) & 0xFFFFFF) /
         static_cast<float>(0xFFFFFF);
}

uint32_t HashName(const std::string& s) {
  uint32_t h = 2166136261U;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619U;
  return h;
}

Color Scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

SceneRenderer::Bounds WorldBounds(MeshRenderer::Primitive primitive, const Mat4& model) {
  Vec3 lo, hi;
  PrimitiveBounds(primitive, lo, hi);
  const Vec3 center = Vec3(model * Vec4((lo + hi) / 2.f, 1));
  const glm::mat3 axes(model);
  const Vec3 half = (hi - lo) / 2.f;
  // The box around a turned box: each world axis gathers the reach of all three local ones.
  const Vec3 reach =
      glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
  return {center - reach, center + reach};
}

bool Visible(const Component& c) {
  const SceneObject& o = c.object();
  return c.enabled() && o.activeInHierarchy() && !o.destroyPending();
}

}  // namespace

CameraView CameraView::FromScene(const Engine& engine, float aspect, const CameraNudge& nudge) {
  const CameraPose pose = FrameView(engine, aspect, nudge);
  CameraView view;
  view.position = pose.position;
  view.right = pose.rotation * Vec3(1, 0, 0);
  view.up = pose.rotation * Vec3(0, 1, 0);
  view.forward = pose.rotation * Vec3(0, 0, 1);
  view.background = pose.background;
  view.view = pose.View();
  view.projection = pose.Projection(aspect);
  view.viewProjection = view.projection * view.view;
  return view;
}

bool SceneRenderer::Init(std::string& error) {
  if (!MeshProgramFor(false, 0, error) || !MeshProgramFor(true, 0, error)) return false;
  for (int shape = 0; shape < kShapeCount; ++shape) {
    std::string fragment = kQuadFragment;
    fragment.insert(fragment.find('\n') + 1, "#define SHAPE " + std::to_string(shape) + "\n");
    if (!quadPrograms_[shape].Build("quad", kQuadVertex, fragment.c_str(), error)) return false;
    uQuadViewProj_[shape] = quadPrograms_[shape].Uniform("uViewProj");
  }

  // All primitives share one vertex and one index buffer; each draws its own slice.
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  for (int slot = 0; slot < kSlots; ++slot) {
    MeshData data = BuildPrimitive(static_cast<MeshRenderer::Primitive>(slot / kDetailLevels),
                                   slot % kDetailLevels);
    baseVertex_[slot] = static_cast<GLint>(vertices.size());
    firstIndex_[slot] = static_cast<GLint>(indices.size());
    indexCount_[slot] = static_cast<GLsizei>(data.indices.size());
    vertices.insert(vertices.end(), data.vertices.begin(), data.vertices.end());
    indices.insert(indices.end(), data.indices.begin(), data.indices.end());
  }
  glGenVertexArrays(1, &meshVao_);
  glBindVertexArray(meshVao_);
  glGenBuffers(1, &meshVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
  glGenBuffers(1, &meshIbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  meshInstances_.Create(GL_ARRAY_BUFFER);
  for (GLuint loc = 2; loc <= 9; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }

  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  quadInstances_.Create(GL_ARRAY_BUFFER);
  for (GLuint loc = 1; loc <= 5; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  return true;
}

SceneRenderer::MeshProgram* SceneRenderer::MeshProgramFor(bool arena, size_t lights,
                                                          std::string& error) {
  MeshProgram& m = meshPrograms_[arena ? 1 : 0][lights];
  if (m.built) return &m;
  // One program per look and number of point lights, made when a scene first needs it.
  const std::string defines = std::string(arena ? "#define ARENA 1\n" : "") +
                              "#define POINT_LIGHTS " + std::to_string(lights) + "\n";
  std::string vertex = kMeshVertex, fragment = kMeshFragment;
  vertex.insert(vertex.find('\n') + 1, defines);
  fragment.insert(fragment.find('\n') + 1, defines);
  if (!m.program.Build(arena ? "arena" : "mesh", vertex.c_str(), fragment.c_str(), error)) {
    return nullptr;
  }
  m.built = true;
  m.viewProj = m.program.Uniform("uViewProj");
  m.lightDir = m.program.Uniform("uLightDir");
  m.lightColor = m.program.Uniform("uLightColor");
  m.sky = m.program.Uniform("uSky");
  m.ground = m.program.Uniform("uGround");
  m.cameraPos = m.program.Uniform("uCameraPos");
  m.pointPos = m.program.Uniform("uPointPos");
  m.pointColor = m.program.Uniform("uPointColor");
  return &m;
}

void SceneRenderer::UseMeshProgram(MeshProgram& program) {
  glUseProgram(program.program.id());
  glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, glm::value_ptr(camera_.viewProjection));
  glUniform3fv(program.lightDir, 1, glm::value_ptr(lightDir_));
  glUniform3fv(program.lightColor, 1, glm::value_ptr(lightColor_));
  glUniform3f(program.sky, 0.55f, 0.58f, 0.68f);
  glUniform3f(program.ground, 0.3f, 0.26f, 0.24f);
  glUniform3fv(program.cameraPos, 1, glm::value_ptr(camera_.position));
  if (!points_.empty()) {
    float pos[kMaxPointLights * 4], col[kMaxPointLights * 3];
    for (size_t i = 0; i < points_.size(); ++i) {
      for (int k = 0; k < 4; ++k) pos[i * 4 + k] = points_[i].positionRange[k];
      for (int k = 0; k < 3; ++k) col[i * 3 + k] = points_[i].color[k];
    }
    const auto n = static_cast<GLsizei>(points_.size());
    glUniform4fv(program.pointPos, n, pos);
    glUniform3fv(program.pointColor, n, col);
  }
}

void SceneRenderer::AddMesh(const Mat4& model, Color color, std::vector<MeshInstance>& into) {
  MeshInstance inst;
  StoreMat4(model, inst.model);
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  for (int c = 0; c < 3; ++c) {
    inst.normal[c * 4 + 0] = normal[c][0];
    inst.normal[c * 4 + 1] = normal[c][1];
    inst.normal[c * 4 + 2] = normal[c][2];
    inst.normal[c * 4 + 3] = 0;
  }
  inst.color[0] = color.r;
  inst.color[1] = color.g;
  inst.color[2] = color.b;
  inst.color[3] = color.a;
  into.push_back(inst);
}

void SceneRenderer::AddQuad(Vec3 center, Vec3 u, Vec3 v, Color color, Shape shape, bool additive) {
  QuadInstance q;
  q.center[0] = center.x;
  q.center[1] = center.y;
  q.center[2] = center.z;
  q.u[0] = u.x;
  q.u[1] = u.y;
  q.u[2] = u.z;
  q.v[0] = v.x;
  q.v[1] = v.y;
  q.v[2] = v.z;
  q.color[0] = color.r;
  q.color[1] = color.g;
  q.color[2] = color.b;
  q.color[3] = color.a;
  q.shape = static_cast<float>(shape);
  q.additive = additive ? 1.f : 0.f;
  quads_.push_back(q);
}

void SceneRenderer::CollectMeshes(Engine& engine) {
  bounds_.clear();
  const float pixelsPerUnit = pixelsPerUnit_;
  for (Component* c : engine.ObjectsOfType<MeshRenderer>()) {
    if (!Visible(*c)) continue;
    const auto& renderer = static_cast<const MeshRenderer&>(*c);
    Mat4 model = renderer.transform().localToWorld();
    for (const Squash& squash : squashes_) {
      if (squash.mesh == &renderer) model = model * squash.local;
    }
    // A zero scale anywhere above hides the mesh; skip it rather than draw a degenerate one.
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) continue;
    const Bounds b = WorldBounds(renderer.primitive, model);
    bounds_.push_back(b);
    // The smaller on screen, the fewer triangles.
    const Vec3 center = (b.lo + b.hi) * 0.5f;
    const float depth = std::max(glm::dot(center - camera_.position, camera_.forward), 0.01f);
    const float k = pixelsPerUnit / depth;
    const int detail =
        DetailForPixels(Vec3(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                             glm::length(Vec3(model[2]))) *
                        k);
    const int slot = static_cast<int>(renderer.primitive) * kDetailLevels + detail;
    if (renderer.color.a < 0.999f) {
      AddMesh(model, renderer.color, transparent_);
      transparentPrimitive_.push_back(slot);
    } else {
      // Anything bigger than a fighter is part of the arena and gets its cheap look.
      const bool arena = glm::length(b.hi - b.lo) > 2.6f;
      AddMesh(model, renderer.color, arena ? arena_[slot] : opaque_[slot]);
    }
  }
}

namespace {

// What a face shows, in the head's own proportions (fractions of the head's radii).
struct Expression {
  float eyeOpen = 1;   // 0 shut, 1 open, above 1 wide
  float browTilt = 0;  // degrees; positive: inner ends down (angry), negative: worried
  float browLift = 0;  // up or down from their rest
  float mouthWidth = 0.42f;
  float mouthOpen = 0.05f;  // 0 closed line .. 1 wide open
  float smile = 0.15f;      // corners up (+) or down (-)
  bool knockedOut = false;  // crosses for eyes
  bool teeth = false;
  float squash = 0;  // 0..1, the head flattened by the blow
};

bool Starts(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The face for the animation state a fighter is in, `t` seconds into it, `struck` seconds after
// the last blow landed on it.
Expression ExpressionFor(std::string_view state, float t, float struck) {
  Expression e;
  if (Starts(state, "SlapReady")) {
    e.eyeOpen = 0.8f;
    e.browTilt = 16;
    e.browLift = -0.03f;
    e.mouthWidth = 0.45f;
    e.smile = 0.35f;
  } else if (Starts(state, "GetSlap") || Starts(state, "RewardedSlap")) {
    e.eyeOpen = 1.15f;
    e.browTilt = -14;
    e.browLift = 0.05f;
    e.mouthWidth = 0.3f;
    e.mouthOpen = 0.3f;
    e.smile = -0.2f;
  } else if (Starts(state, "Slap")) {
    // Winding up with a grin through the teeth, then the effort of the swing.
    e.eyeOpen = 0.55f;
    e.browTilt = 24;
    e.browLift = -0.05f;
    e.mouthWidth = 0.55f;
    e.mouthOpen = 0.22f;
    e.teeth = true;
    e.smile = t < 0.3f ? 0.3f : 0.0f;
  } else if (Starts(state, "Reaction") || Starts(state, "Die")) {
    const bool out = Starts(state, "Die");
    e.eyeOpen = t < 0.55f ? 0 : (out ? 0 : 0.5f);
    e.browTilt = -22;
    e.browLift = 0.06f;
    e.mouthWidth = 0.32f;
    e.mouthOpen = t < 0.6f ? 0.9f : 0.45f;
    e.smile = -0.3f;
    e.knockedOut = out && t > 0.8f;
  } else if (Starts(state, "Sad")) {
    e.eyeOpen = 0.7f;
    e.browTilt = -20;
    e.browLift = 0.02f;
    e.mouthWidth = 0.34f;
    e.smile = -0.45f;
  } else if (Starts(state, "Victory")) {
    e.eyeOpen = 0.85f;
    e.browLift = 0.06f;
    e.mouthWidth = 0.55f;
    e.mouthOpen = 0.45f;
    e.smile = 0.8f;
    e.teeth = true;
  }
  // A blink now and then keeps a resting face alive.
  if (e.eyeOpen > 0.3f && std::fmod(t + 1.3f, 3.7f) < 0.12f) e.eyeOpen = 0.05f;
  if (struck < 0.3f) e.squash = 1 - struck / 0.3f;
  return e;
}

}  // namespace

void SceneRenderer::AddFacePart(const Mat4& head, MeshRenderer::Primitive primitive, Vec3 at,
                                Vec3 size, float rollDegrees, Color color) {
  // The features are a fraction of the head: tiny meshes unless the head fills a good part of
  // the view (a close-up, a big window).
  Mat4 model = glm::translate(head, at);
  if (rollDegrees != 0) model = glm::rotate(model, glm::radians(rollDegrees), Vec3(0, 0, 1));
  model = glm::scale(model, size);
  const int slot = static_cast<int>(primitive) * kDetailLevels + faceDetail_;
  if (color.a < 0.999f) {
    AddMesh(model, color, transparent_);
    transparentPrimitive_.push_back(slot);
  } else {
    AddMesh(model, color, opaque_[slot]);
  }
}

void SceneRenderer::CollectFaces(Engine& engine, const Presentation& presentation) {
  using P = MeshRenderer::Primitive;
  squashes_.clear();
  const Color white{0.97f, 0.97f, 0.95f, 1}, ink{0.07f, 0.06f, 0.08f, 1},
      mouth{0.35f, 0.07f, 0.09f, 1};
  for (Component* c : engine.ObjectsOfType<Animator>()) {
    if (!Visible(*c)) continue;
    const auto& animator = static_cast<const Animator&>(*c);
    const Transform* head = &animator.object().transform();
    for (const char* bone : {"Hips", "Spine", "Head"}) head = head ? head->Find(bone) : nullptr;
    const Transform* skull = head ? head->Find("Mesh") : nullptr;
    const MeshRenderer* skin = skull ? skull->object().GetComponent<MeshRenderer>() : nullptr;
    if (!skin || !skin->enabled() || animator.layerCount() == 0) continue;
    const Expression e = ExpressionFor(animator.currentState(0), animator.clipTime(0),
                                       presentation.SinceStruck(animator.object()));
    // The face sits on the front (+Z) of the skull's ellipsoid.
    const Vec3 c0 = skull->localPosition();
    const Vec3 r = glm::abs(skull->localScale()) * 0.5f;
    const Mat4 m = head->localToWorld();
    {
      const Vec3 at = Vec3(m * Vec4(c0, 1));
      const float depth = std::max(glm::dot(at - camera_.position, camera_.forward), 0.01f);
      faceDetail_ = r.y * 2 * pixelsPerUnit_ / depth > 160 ? 2 : 3;
    }
    const auto onFace = [&](float x, float y, float out) {
      const float z = std::sqrt(std::max(0.05f, 1 - x * x - y * y));
      return c0 + Vec3(x * r.x, y * r.y, (z + out) * r.z);
    };
    if (e.squash > 0) {
      // Flattened and widened about the skull's centre for a moment.
      const float k = 0.14f * e.squash;
      squashes_.push_back({skin, glm::scale(Mat4(1), Vec3(1 + k, 1 - k, 1 + k * 0.5f))});
    }
    const float eyeX = 0.37f, eyeY = 0.14f;
    for (float side : {-1.f, 1.f}) {
      const Vec3 eye = onFace(side * eyeX, eyeY, -0.02f);
      const float w = 0.4f * r.x;
      if (e.knockedOut) {
        for (float tilt : {45.f, -45.f}) {
          AddFacePart(m, P::Capsule, eye + Vec3(0, 0, 0.07f * r.z),
                      Vec3(0.05f * r.x, w, 0.04f * r.z), tilt, ink);
        }
      } else if (e.eyeOpen < 0.2f) {
        // Shut tight: a dark crease.
        AddFacePart(m, P::Capsule, eye + Vec3(0, 0, 0.07f * r.z),
                    Vec3(0.045f * r.x, w, 0.04f * r.z), 90 + side * 12.f, ink);
      } else {
        const float open = std::min(e.eyeOpen, 1.2f);
        AddFacePart(m, P::Sphere, eye, Vec3(w, w * 1.15f * open, 0.26f * r.z), 0, white);
        const float pupil = 0.19f * r.x;
        AddFacePart(m, P::Sphere, eye + Vec3(0, 0, 0.13f * r.z),
                    Vec3(pupil, pupil * std::min(1.f, open * 1.2f), 0.05f * r.z), 0, ink);
      }
      // Brows: thick strokes over the eyes; a positive tilt brings the inner ends down.
      const Vec3 brow = onFace(side * eyeX, eyeY + 0.33f + e.browLift, 0.02f);
      AddFacePart(m, P::Capsule, brow, Vec3(0.1f * r.x, 0.4f * r.x, 0.08f * r.z),
                  90 - side * e.browTilt, ink);
    }
    // The mouth: a dark opening, or a line whose corners rise for a smile.
    const Vec3 lips = onFace(0, -0.42f, -0.04f) * Vec3(1, 1, 0.94f);
    if (e.mouthOpen > 0.12f) {
      const float h = (0.06f + 0.3f * e.mouthOpen) * r.y;
      AddFacePart(m, P::Sphere, lips - Vec3(0, e.smile * 0.05f * r.y, 0),
                  Vec3(e.mouthWidth * r.x, h, 0.2f * r.z), 0, mouth);
      if (e.teeth) {
        AddFacePart(m, P::RoundedBox, lips + Vec3(0, h * 0.22f, 0.07f * r.z),
                    Vec3(e.mouthWidth * r.x * 0.8f, h * 0.35f, 0.05f * r.z), 0, white);
      }
    } else {
      for (float side : {-1.f, 1.f}) {
        const float half = e.mouthWidth * 0.5f * r.x;
        AddFacePart(m, P::Capsule,
                    lips + Vec3(side * half * 0.5f, e.smile * 0.04f * r.y, 0.05f * r.z),
                    Vec3(0.05f * r.y, half * 1.1f, 0.05f * r.z), 90 - side * e.smile * 30, mouth);
      }
    }
    // The cheek that took the slap reddens with a hand print that fades over three seconds.
    const float struck = presentation.SinceStruck(animator.object());
    if (struck < 3) {
      const float fade = 1 - struck / 3;
      const Vec3 camLocal = Vec3(glm::inverse(m) * Vec4(camera_.position, 1));
      const float side = camLocal.x >= 0 ? 1.f : -1.f;
      const Vec3 cheek = onFace(side * 0.6f, -0.18f, -0.12f);
      AddFacePart(m, P::Sphere, cheek, Vec3(0.3f * r.x, 0.34f * r.y, 0.3f * r.z), 0,
                  {0.95f, 0.15f, 0.12f, 0.55f * fade});
      for (int finger = 0; finger < 3; ++finger) {
        const float fx = side * (0.5f + 0.1f * static_cast<float>(finger));
        AddFacePart(m, P::Capsule, onFace(fx, 0.02f, -0.08f),
                    Vec3(0.06f * r.x, 0.32f * r.y, 0.2f * r.z), side * 15.f,
                    {0.8f, 0.05f, 0.05f, 0.5f * fade});
      }
    }
  }
}

void SceneRenderer::CollectLights(Engine& engine) {
  bool sawDirectional = false;
  lightDir_ = glm::normalize(Vec3(-0.32f, -0.77f, 0.56f));
  lightColor_ = Vec3(1, 0.96f, 0.9f);
  points_.clear();
  for (Component* c : engine.ObjectsOfType<Light>()) {
    const auto& light = static_cast<const Light&>(*c);
    if (light.type == Light::Type::Directional) {
      // The scene's own sun replaces the default one, and switching it off darkens the stage.
      if (!sawDirectional) lightColor_ = Vec3(0);
      sawDirectional = true;
      if (!Visible(light)) continue;
      lightDir_ = glm::normalize(light.transform().forward());
      lightColor_ = Vec3(light.color.r, light.color.g, light.color.b) * light.intensity;
      continue;
    }
    // A light that is switched off stays in the list, dark: blinking it must not swap programs.
    if (!light.object().activeInHierarchy() || points_.size() >= kMaxPointLights) continue;
    const Vec3 p = light.transform().position();
    const float on = light.enabled() ? light.intensity : 0.f;
    points_.push_back(
        {Vec4(p, light.range), Vec3(light.color.r, light.color.g, light.color.b) * on});
  }
}

void SceneRenderer::CollectShadows(Engine& engine) {
  shadows_.first = quads_.size();
  std::vector<MeshRenderer*>& parts = shadowParts_;
  for (Component* c : engine.ObjectsOfType<Animator>()) {
    if (!Visible(*c)) continue;
    parts.clear();
    c->object().GetComponentsInChildren<MeshRenderer>(parts);
    Bounds fighter{Vec3(1e30f), Vec3(-1e30f)};
    bool any = false;
    for (MeshRenderer* part : parts) {
      if (!part->enabled() || part->primitive == MeshRenderer::Primitive::Plane) continue;
      const Bounds b = WorldBounds(part->primitive, part->transform().localToWorld());
      fighter.lo = glm::min(fighter.lo, b.lo);
      fighter.hi = glm::max(fighter.hi, b.hi);
      any = true;
    }
    if (!any) continue;
    // The shadow lies on the highest surface under the fighter's middle that is no higher than
    // its feet (a floor, a mat, a stage), or at the feet when nothing is below.
    const float cx = (fighter.lo.x + fighter.hi.x) / 2, cz = (fighter.lo.z + fighter.hi.z) / 2;
    float floor = fighter.lo.y;
    float best = -1e30f;
    for (const Bounds& b : bounds_) {
      if (b.hi.y > fighter.lo.y + 0.05f || b.hi.y <= best) continue;
      if (cx < b.lo.x || cx > b.hi.x || cz < b.lo.z || cz > b.hi.z) continue;
      best = b.hi.y;
    }
    if (best > -1e29f) floor = best;
    const float radius = std::clamp(
        std::max(fighter.hi.x - fighter.lo.x, fighter.hi.z - fighter.lo.z) * 0.55f, 0.25f, 2.5f);
    AddQuad(Vec3(cx, floor + 0.01f, cz), Vec3(radius, 0, 0), Vec3(0, 0, radius), {0, 0, 0, 0.5f},
            kBlob, false);
  }
  shadows_.count = quads_.size() - shadows_.first;
}

void SceneRenderer::CollectSprites(Engine& engine) {
  sprites_.first = quads_.size();
  spriteOrder_.clear();
  for (Component* c : engine.ObjectsOfType<SpriteRenderer>()) {
    if (!Visible(*c)) continue;
    const auto* sprite = static_cast<const SpriteRenderer*>(c);
    spriteOrder_.push_back({sprite->sortingOrder, spriteOrder_.size(), sprite});
  }
  // By sorting order, then as found; std::sort, as std::stable_sort takes a buffer from the heap.
  std::sort(spriteOrder_.begin(), spriteOrder_.end(), [](const SpriteAt& a, const SpriteAt& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  for (const SpriteAt& at : spriteOrder_) {
    const SpriteRenderer& sprite = *at.sprite;
    const Mat4 model = sprite.transform().localToWorld();
    const glm::mat3 axes(model);
    Shape shape = kRect;
    if (sprite.sprite == "circle") shape = kDisc;
    if (sprite.sprite == "glow" || sprite.sprite == "soft") shape = kSoft;
    if (sprite.sprite == "ring") shape = kRing;
    AddQuad(Vec3(model[3]), axes * Vec3(sprite.size.x / 2, 0, 0),
            axes * Vec3(0, sprite.size.y / 2, 0), sprite.color, shape, false);
  }
  sprites_.count = quads_.size() - sprites_.first;
}

void SceneRenderer::CollectParticles(Engine& engine) {
  particles_.first = quads_.size();
  const double now = engine.time().time;
  static constexpr Color kConfetti[] = {{0.95f, 0.25f, 0.3f, 1}, {1, 0.8f, 0.15f, 1},
                                        {0.25f, 0.8f, 0.35f, 1}, {0.25f, 0.55f, 1, 1},
                                        {0.9f, 0.4f, 0.9f, 1},   {1, 0.55f, 0.15f, 1}};
  for (Component* c : engine.ObjectsOfType<ParticleEffect>()) {
    const auto& fx = static_cast<const ParticleEffect&>(*c);
    if (!Visible(fx) || !fx.isPlaying() || fx.playSerial() == 0) continue;
    const float duration = std::max(fx.duration, 0.05f);
    float age = static_cast<float>(now - fx.startedAt());
    if (age < 0) continue;
    if (fx.loop) age = std::fmod(age, duration);
    const Vec3 origin = fx.transform().position();
    const Vec3 scale = glm::abs(fx.transform().lossyScale());
    const float k = std::max((scale.x + scale.y + scale.z) / 3, 0.01f);
    const uint32_t seed = Hash(HashName(fx.object().name()) ^ (fx.playSerial() * 0x85EBCA6BU));
    const int count = std::clamp(fx.count, 0, 512);
    for (int i = 0; i < count; ++i) {
      const auto idx = static_cast<uint32_t>(i);
      const float r0 = Random01(seed, idx, 1), r1 = Random01(seed, idx, 2),
                  r2 = Random01(seed, idx, 3), r3 = Random01(seed, idx, 4),
                  r4 = Random01(seed, idx, 5);
      // A direction on the unit sphere from two uniform numbers.
      const float z = r0 * 2 - 1, phi = r1 * 6.2831853f, s = std::sqrt(1 - z * z);
      Vec3 dir(s * std::cos(phi), z, s * std::sin(phi));
      switch (fx.style) {
        case ParticleEffect::Style::Sparks: {
          dir.y = std::abs(dir.y) * 0.8f + 0.25f;
          dir = glm::normalize(dir);
          const float life = duration * (0.3f + 0.5f * r2);
          if (age > life) break;
          const float speed = (1.2f + 2.3f * r3) * k;
          const Vec3 gravity(0, -5 * k, 0);
          const Vec3 pos = origin + dir * speed * age + 0.5f * gravity * age * age;
          const Vec3 vel = dir * speed + gravity * age;
          const float fade = 1 - age / life;
          Vec3 across = glm::cross(vel, camera_.forward);
          const float len = glm::length(across);
          across = len > 1e-5f ? across / len : camera_.right;
          const Vec3 along = glm::length(vel) > 1e-5f ? glm::normalize(vel) : camera_.up;
          const float streak = (0.03f + glm::length(vel) * 0.03f) * k;
          Color col{std::min(fx.color.r * 1.3f, 1.f), std::min(fx.color.g * 1.3f, 1.f),
                    std::min(fx.color.b * 1.3f, 1.f), fade};
          AddQuad(pos, along * streak, across * (0.03f * k), col, kStreak, true);
          break;
        }
        case ParticleEffect::Style::Confetti: {
          dir.y = std::abs(dir.y) * 1.2f + 0.4f;
          dir = glm::normalize(dir);
          const float speed = (2.5f + 2.5f * r3) * k;
          // Air drag slows the throw; the pieces then flutter down at a slow, steady rate.
          const float drag = 2.2f;
          const float travel = (1 - std::exp(-drag * age)) / drag;
          Vec3 pos = origin + dir * speed * travel - Vec3(0, 1.2f * k * age, 0);
          pos.x += std::sin(age * (3 + 4 * r4) + r2 * 6.28f) * 0.12f * k;
          const float fade = std::clamp((duration - age) / (duration * 0.25f), 0.f, 1.f);
          const Vec3 axis = glm::normalize(Vec3(r2 - 0.5f, r3 - 0.5f, r4 - 0.5f) + Vec3(0.01f));
          const Quat spin = glm::angleAxis(age * (4 + 8 * r1) + r0 * 6.28f, axis);
          Color col = kConfetti[Hash(seed + idx) % 6];
          col = {col.r * 0.75f + fx.color.r * 0.25f, col.g * 0.75f + fx.color.g * 0.25f,
                 col.b * 0.75f + fx.color.b * 0.25f, fade};
          AddQuad(pos, spin * Vec3(0.06f * k, 0, 0), spin * Vec3(0, 0.035f * k, 0), col, kRect,
                  false);
          break;
        }
        case ParticleEffect::Style::Glow: {
          if (i >= 8) break;
          const float life = duration * (0.6f + 0.4f * r2);
          if (age > life) break;
          const float t = age / life;
          const Vec3 pos = origin + dir * (0.3f * k * t);
          const float size = (0.35f + 0.25f * r3) * k * (0.6f + t);
          Color col = fx.color;
          col.a = (1 - t) * 0.9f;
          AddQuad(pos, camera_.right * size, camera_.up * size, col, kSoft, true);
          break;
        }
      }
    }
  }
  particles_.count = quads_.size() - particles_.first;
}

void SceneRenderer::CollectFlares(Engine& engine, float aspect) {
  flares_.first = quads_.size();
  for (Component* c : engine.ObjectsOfType<LensFlare>()) {
    const auto& flare = static_cast<const LensFlare&>(*c);
    if (!Visible(flare) || flare.brightness <= 0) continue;
    const Vec4 clip = camera_.viewProjection * Vec4(flare.transform().position(), 1);
    if (clip.w <= 0.01f) continue;
    const Vec2 p(clip.x / clip.w, clip.y / clip.w);
    if (std::abs(p.x) > 1.3f || std::abs(p.y) > 1.3f) continue;
    // Screen-space sprites in clip units; x is divided by the aspect so circles stay round.
    const float b = std::min(flare.brightness, 4.f);
    const Vec3 ax(1 / aspect, 0, 0), ay(0, 1, 0);
    const Color col = flare.color;
    AddQuad(Vec3(p, 0), ax * (0.55f * b), ay * (0.55f * b), Scaled(col, 0.9f), kSoft, true);
    AddQuad(Vec3(p, 0), ax * (0.18f * b), ay * (0.18f * b), {1, 1, 1, 0.9f}, kSoft, true);
    AddQuad(Vec3(p, 0), ax * (1.1f * b), ay * (0.035f * b), Scaled(col, 0.8f), kStreak, true);
    // Ghosts along the line through the screen centre.
    const float ghosts[][2] = {{-0.4f, 0.08f}, {-0.8f, 0.14f}, {-1.3f, 0.05f}};
    for (const auto& g : ghosts) {
      const Vec2 q = p * g[0];
      Color gc = Scaled(col, 0.5f);
      gc.a = 0.2f;
      AddQuad(Vec3(q, 0), ax * (g[1] * b), ay * (g[1] * b), gc, kRing, true);
    }
  }
  flares_.count = quads_.size() - flares_.first;
}

void SceneRenderer::DrawMeshes() {
  std::string error;
  MeshProgram* fighters = MeshProgramFor(false, points_.size(), error);
  if (!fighters) fighters = MeshProgramFor(false, 0, error);
  MeshProgram* arena = MeshProgramFor(true, points_.size(), error);
  if (!arena) arena = MeshProgramFor(true, 0, error);
  if (!fighters || !arena) return;

  // One upload for the frame: the fighters' groups by mesh, the arena's, then the transparent
  // ones. Near before far within a group, so the depth test throws away hidden pixels before
  // they are lit.
  const auto depthOf = [&](const MeshInstance& m) {
    return glm::dot(Vec3(m.model[12], m.model[13], m.model[14]) - camera_.position,
                    camera_.forward);
  };
  const auto nearFirst = [&](const MeshInstance& a, const MeshInstance& b) {
    return depthOf(a) < depthOf(b);
  };
  meshUpload_.clear();
  size_t first[kSlots], arenaFirst[kSlots];
  for (int primitive : kPrimitiveOrder) {
    for (int detail = 0; detail < kDetailLevels; ++detail) {
      const int p = primitive * kDetailLevels + detail;
      // std::sort, not stable_sort: the stable one takes a scratch buffer from the heap.
      std::sort(opaque_[p].begin(), opaque_[p].end(), nearFirst);
      first[p] = meshUpload_.size();
      meshUpload_.insert(meshUpload_.end(), opaque_[p].begin(), opaque_[p].end());
    }
  }
  for (int primitive : kPrimitiveOrder) {
    for (int detail = 0; detail < kDetailLevels; ++detail) {
      const int p = primitive * kDetailLevels + detail;
      std::sort(arena_[p].begin(), arena_[p].end(), nearFirst);
      arenaFirst[p] = meshUpload_.size();
      meshUpload_.insert(meshUpload_.end(), arena_[p].begin(), arena_[p].end());
    }
  }
  const size_t transparentFirst = meshUpload_.size();
  // Far to near, so the blend sees what lies behind.
  std::vector<std::pair<float, size_t>>& order = transparentOrder_;
  order.clear();
  for (size_t i = 0; i < transparent_.size(); ++i) {
    const Vec3 center(transparent_[i].model[12], transparent_[i].model[13],
                      transparent_[i].model[14]);
    order.emplace_back(glm::dot(center - camera_.position, camera_.forward), i);
  }
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, i] : order) meshUpload_.push_back(transparent_[i]);
  if (meshUpload_.empty()) return;

  glBindVertexArray(meshVao_);
  meshInstances_.Upload(meshUpload_.data(), meshUpload_.size() * sizeof(MeshInstance));
  auto pointInstances = [&](size_t start) {
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const size_t base = start * sizeof(MeshInstance);
    for (GLuint col = 0; col < 4; ++col) {
      glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + col * 4 * sizeof(float)));
    }
    for (GLuint col = 0; col < 3; ++col) {
      glVertexAttribPointer(
          6 + col, 4, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(base + offsetof(MeshInstance, normal) + col * 4 * sizeof(float)));
    }
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
  };
  auto drawPrimitive = [&](int p, size_t start, size_t count) {
    // The primitive's vertices start where its slice of the shared buffer does (OpenGL ES, and
    // so WebGL2, has no base-vertex draws).
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    const size_t base = static_cast<size_t>(baseVertex_[p]) * sizeof(MeshVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(base));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(base + offsetof(MeshVertex, nx)));
    glBindBuffer(GL_ARRAY_BUFFER, meshInstances_.id());
    pointInstances(start);
    glDrawElementsInstanced(
        GL_TRIANGLES, indexCount_[p], GL_UNSIGNED_SHORT,
        reinterpret_cast<void*>(static_cast<size_t>(firstIndex_[p]) * sizeof(uint16_t)),
        static_cast<GLsizei>(count));
  };
  auto drawGroups = [&](std::vector<MeshInstance>* lists, const size_t* starts) {
    for (int primitive : kPrimitiveOrder) {
      // A plane has one side only; seen from below it must still show.
      if (primitive == static_cast<int>(MeshRenderer::Primitive::Plane)) glDisable(GL_CULL_FACE);
      for (int detail = 0; detail < kDetailLevels; ++detail) {
        const int p = primitive * kDetailLevels + detail;
        if (!lists[p].empty()) drawPrimitive(p, starts[p], lists[p].size());
      }
      glEnable(GL_CULL_FACE);
    }
  };

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (arenaFirst_) {
    // The big flat parts first and the rasteriser set to work on them (most of the pixels, few
    // triangles) while this thread goes through the fighters' many triangles.
    UseMeshProgram(*arena);
    drawGroups(arena_, arenaFirst);
    glFlush();
    UseMeshProgram(*fighters);
    drawGroups(opaque_, first);
  } else {
    UseMeshProgram(*fighters);
    drawGroups(opaque_, first);
    UseMeshProgram(*arena);
    drawGroups(arena_, arenaFirst);
  }
  if (!order.empty()) {
    UseMeshProgram(*fighters);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t k = 0; k < order.size(); ++k) {
      drawPrimitive(transparentPrimitive_[order[k].second], transparentFirst + k, 1);
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::DrawQuads(Range range, const Mat4& viewProjection, bool depthTest) {
  if (range.count == 0) return;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadInstances_.id());
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Runs of one shape, each with its own program, in the order they were added.
  const auto stride = static_cast<GLsizei>(sizeof(QuadInstance));
  for (size_t start = range.first, end = range.first + range.count; start < end;) {
    const float shape = quads_[start].shape;
    size_t stop = start + 1;
    while (stop < end && quads_[stop].shape == shape) ++stop;
    const int s = std::clamp(static_cast<int>(shape), 0, kShapeCount - 1);
    glUseProgram(quadPrograms_[s].id());
    glUniformMatrix4fv(uQuadViewProj_[s], 1, GL_FALSE, glm::value_ptr(viewProjection));
    const size_t base = start * sizeof(QuadInstance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, center)));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, u)));
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, v)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, color)));
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, shape)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(stop - start));
    start = stop;
  }
  glDepthMask(GL_TRUE);
}

void SceneRenderer::Warm() {
  for (auto& list : opaque_) list.clear();
  for (auto& list : arena_) list.clear();
  transparent_.clear();
  transparentPrimitive_.clear();
  quads_.clear();
  // Tiny and behind the camera: clipped before a pixel is touched.
  const Vec3 behind = camera_.position - camera_.forward * 10.f;
  const Mat4 model = glm::scale(glm::translate(Mat4(1), behind), Vec3(0.001f));
  const int box = static_cast<int>(MeshRenderer::Primitive::Box) * kDetailLevels;
  AddMesh(model, {1, 1, 1, 1}, opaque_[box]);
  AddMesh(model, {1, 1, 1, 1}, arena_[box]);
  AddMesh(model, {1, 1, 1, 0.5f}, transparent_);
  transparentPrimitive_.push_back(box);
  for (int shape = 0; shape < kShapeCount; ++shape) {
    AddQuad(behind, Vec3(0.001f, 0, 0), Vec3(0, 0.001f, 0), {1, 1, 1, 1}, static_cast<Shape>(shape),
            false);
  }
  GLint scissorBox[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  DrawMeshes();
  quadInstances_.Upload(quads_.data(), quads_.size() * sizeof(QuadInstance));
  const Range all{0, quads_.size()};
  DrawQuads(all, camera_.viewProjection, true);
  DrawQuads(all, camera_.viewProjection, false);
  glBindVertexArray(0);
  glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  if (!scissor) glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Draw(Engine& engine, int width, int height, const Presentation& presentation) {
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  camera_ = CameraView::FromScene(engine, aspect, presentation.camera());
  glClearColor(camera_.background.r, camera_.background.g, camera_.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  quads_.clear();
  for (auto& list : opaque_) list.clear();
  for (auto& list : arena_) list.clear();
  transparent_.clear();
  transparentPrimitive_.clear();
  // Pixels per world unit at one unit in front of the camera.
  pixelsPerUnit_ = camera_.projection[1][1] * static_cast<float>(height) / 2;
  CollectFaces(engine, presentation);
  CollectMeshes(engine);
  CollectLights(engine);
  CollectShadows(engine);
  CollectSprites(engine);
  CollectParticles(engine);
  CollectFlares(engine, aspect);

  DrawMeshes();
  if (!quads_.empty()) {
    quadInstances_.Upload(quads_.data(), quads_.size() * sizeof(QuadInstance));
    DrawQuads(shadows_, camera_.viewProjection, true);
    DrawQuads(sprites_, camera_.viewProjection, true);
    DrawQuads(particles_, camera_.viewProjection, true);
    DrawQuads(flares_, Mat4(1), false);
  }
  glBindVertexArray(0);
}

}  // namespace slap::desktop

// Draws the 3D part of a frame from the scene's components: lit primitive meshes, the fighters'
// faces, blob shadows under the animated fighters, sprites, particle bursts and lens flares,
// through the view of core/ViewCamera.h (the "Main Camera", framing the duel). Everything is
// rebuilt from the scene every frame into reused buffers; the scene stays the only truth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/ViewCamera.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/Meshes.h"

namespace slap {
class Engine;
class Camera;
class MeshRenderer;
class SpriteRenderer;
class SceneObject;
}  // namespace slap

namespace slap::desktop {

// The camera of a frame, as the renderer used it. Left-handed: +Z is forward in view space.
struct CameraView {
  Mat4 view{1};
  Mat4 projection{1};
  Mat4 viewProjection{1};
  Vec3 position{0, 0, 0};
  Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  Color background{0.32f, 0.55f, 0.85f, 1};

  // The camera the window draws `engine`'s scene with (core/ViewCamera.h).
  static CameraView FromScene(const Engine& engine, float aspect, const CameraNudge& nudge = {});
};

class Presentation;

class SceneRenderer {
 public:
  struct Bounds {
    Vec3 lo, hi;
  };

  bool Init(std::string& error);
  // Draws into the current viewport, `width` x `height` pixels. Clears it first with the
  // camera's background colour.
  // The presentation adds its camera effects and tells the faces how long ago they were struck.
  void Draw(Engine& engine, int width, int height, const Presentation& presentation);
  const CameraView& camera() const { return camera_; }
  // Draws one thing with every program and state the 3D uses into the bound framebuffer, under
  // a one-pixel scissor and out of sight: a software rasteriser builds its code for each when
  // first drawn, which stalls a frame mid-match (the first knockout, the first flare) unless it
  // was done here. Call it after a Draw, with that frame's camera and lights.
  void Warm();
  // On a software rasteriser, which draws on worker threads once flushed: the arena first and
  // flushed, so its pixels are drawn while the fighters' vertices are still being worked out.
  // Otherwise the fighters come first and hide the floor behind them before it is lit.
  void SetArenaFirst(bool first) { arenaFirst_ = first; }

 private:
  struct MeshInstance {
    float model[16];
    float normal[12];  // inverse-transpose of the model's 3x3, as three padded columns
    float color[4];
  };
  struct QuadInstance {
    float center[3];
    float u[3];
    float v[3];
    float color[4];
    float shape;     // see the quad shader
    float additive;  // 1: adds light, 0: blends over
  };
  struct Range {
    size_t first = 0, count = 0;
  };
  enum Shape { kRect = 0, kDisc = 1, kSoft = 2, kRing = 3, kStreak = 4, kBlob = 5 };

  void CollectMeshes(Engine& engine);
  void CollectFaces(Engine& engine, const Presentation& presentation);
  void AddFacePart(const Mat4& head, MeshRenderer::Primitive primitive, Vec3 at, Vec3 size,
                   float rollDegrees, Color color);
  void CollectLights(Engine& engine);
  void CollectShadows(Engine& engine);
  void CollectSprites(Engine& engine);
  void CollectParticles(Engine& engine);
  void CollectFlares(Engine& engine, float aspect);
  void DrawMeshes();
  void DrawQuads(Range range, const Mat4& viewProjection, bool depthTest);
  void AddQuad(Vec3 center, Vec3 u, Vec3 v, Color color, Shape shape, bool additive);
  void AddMesh(const Mat4& model, Color color, std::vector<MeshInstance>& into);

  struct MeshProgram {
    GlProgram program;
    bool built = false;
    GLint viewProj = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1, cameraPos = -1,
          pointPos = -1, pointColor = -1;
  };
  // `arena`: the cheap look for the large flat parts.
  MeshProgram* MeshProgramFor(bool arena, size_t pointLights, std::string& error);
  void UseMeshProgram(MeshProgram& program);

  MeshProgram meshPrograms_[2][5];  // fighters / arena, by number of point lights, 0..4
  static constexpr int kShapeCount = 6;
  GlProgram quadPrograms_[kShapeCount];  // by Shape
  GLint uQuadViewProj_[kShapeCount] = {-1, -1, -1, -1, -1, -1};

  GLuint meshVao_ = 0, meshVbo_ = 0, meshIbo_ = 0;
  // One mesh per primitive and level of detail: slot = primitive * kDetailLevels + detail.
  static constexpr int kSlots = kPrimitiveCount * kDetailLevels;
  GLint firstIndex_[kSlots] = {};
  GLsizei indexCount_[kSlots] = {};
  GLint baseVertex_[kSlots] = {};
  StreamBuffer meshInstances_;
  GLuint quadVao_ = 0, quadVbo_ = 0;
  StreamBuffer quadInstances_;

  CameraView camera_;
  // Per-frame scratch, kept between frames so a steady scene allocates nothing.
  std::vector<MeshInstance> opaque_[kSlots];
  std::vector<MeshInstance> arena_[kSlots];
  std::vector<MeshInstance> transparent_;
  std::vector<int> transparentPrimitive_;
  std::vector<MeshInstance> meshUpload_;
  std::vector<QuadInstance> quads_;
  Range shadows_, sprites_, particles_, flares_;
  struct SpriteAt {
    int order;
    size_t seq;
    const SpriteRenderer* sprite;
  };
  std::vector<SpriteAt> spriteOrder_;
  std::vector<std::pair<float, size_t>> transparentOrder_;
  std::vector<MeshRenderer*> shadowParts_;
  struct PointLight {
    Vec4 positionRange;
    Vec3 color;
  };
  std::vector<PointLight> points_;
  Vec3 lightDir_{-0.32f, -0.77f, 0.56f};
  Vec3 lightColor_{1, 0.96f, 0.9f};
  std::vector<Bounds> bounds_;  // world boxes of this frame's meshes
  // Heads squashed by a slap this frame: the head mesh and the squash to apply in its space.
  struct Squash {
    const MeshRenderer* mesh;
    Mat4 local;
  };
  std::vector<Squash> squashes_;
  float pixelsPerUnit_ = 1;  // at one unit in front of the camera, this frame
  int faceDetail_ = 3;       // mesh detail of the face being collected
  bool arenaFirst_ = false;
};

}  // namespace slap::desktop

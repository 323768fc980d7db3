// Where the 3D part of the frame is drawn when it has to be cheaper than the window's own size:
// an offscreen colour and depth target at a fraction of the canvas, stretched onto the window
// with a linear filter before the interface is drawn on top at full size. The fraction follows
// the frame time (SceneScale.h).
#pragma once

#include "platform/desktop/GlProgram.h"
#include "platform/desktop/SceneScale.h"
#include "platform/gl/Gl.h"

namespace slap::desktop {

class SceneTarget {
 public:
  // `budgetSeconds` is the frame time to stay within; 0 keeps the full size always.
  explicit SceneTarget(double budgetSeconds) : scale_(budgetSeconds) {}
  // A fixed fraction instead (0..1]; the frame time is then not looked at.
  void Fix(float scale) { scale_.Fix(scale); }
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // The size to draw the scene at for a canvas of `width` x `height` pixels, and binds the
  // target for it (or leaves `framebuffer`, the frame's own, bound at full size).
  void Begin(int width, int height, GLuint framebuffer, int& drawWidth, int& drawHeight);
  // The same at a scale of the caller's choice (the policy's own left as it is).
  void BeginAt(float scale, int width, int height, GLuint framebuffer, int& drawWidth,
               int& drawHeight);
  // Whether the scale follows the frame time.
  bool automatic() const { return scale_.automatic(); }
  // Stretches what was drawn onto `framebuffer` at (x, y, width, height), unless it was drawn
  // there directly.
  void End(GLuint framebuffer, int x, int y, int width, int height);
  // How long the last frame took to draw and show, in seconds.
  void FrameTook(double seconds) { scale_.FrameTook(seconds); }
  float scale() const { return scale_.scale(); }

 private:
  void Release();
  SceneScale scale_;
  int width_ = 0, height_ = 0;  // of the target, 0 when none is made
  bool bound_ = false;
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  GlProgram stretch_;
  GLuint stretchVao_ = 0;
};

}  // namespace slap::desktop

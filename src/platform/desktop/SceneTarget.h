// Where the 3D part of the frame is drawn when it does not go straight into the frame: an
// offscreen colour and depth target. When frames run late it is a fraction of the canvas
// (SceneScale.h), stretched onto the window before the interface is drawn on top at full size:
// at half size each of its pixels becomes four, at other sizes it is filtered. A window without
// a depth buffer (Window.cpp makes one so on two cores or fewer: a software rasteriser can then
// stretch on its fast path) gets the full-size 3D through a target too, the interface drawn over
// it there and the whole copied onto the window once. A frame with a depth buffer of its own
// takes the full-size 3D straight in.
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
  // target for it; or, when `direct` (`framebuffer`, the frame's own, has a depth buffer) and
  // the scale is full, leaves the frame bound.
  void Begin(int width, int height, GLuint framebuffer, bool direct, int& drawWidth,
             int& drawHeight);
  // The same at a scale of the caller's choice (the policy's own left as it is).
  void BeginAt(float scale, int width, int height, GLuint framebuffer, bool direct, int& drawWidth,
               int& drawHeight);
  // Whether the scale follows the frame time.
  bool automatic() const { return scale_.automatic(); }
  // After the 3D: a picture smaller than the canvas is stretched onto `framebuffer` at
  // (x, y, width, height), which is left bound for the interface. A full-size one keeps the
  // target bound: the interface is drawn into it (holdsFrame), and EndFrame copies both.
  void EndScene(GLuint framebuffer, int x, int y, int width, int height);
  // Whether the frame's interface goes into the target (at 0, 0, the canvas's size).
  bool holdsFrame() const { return bound_; }
  // After the interface: the full-size target copied onto `framebuffer` at (x, y, width,
  // height), which is left bound. Nothing when the target is not bound.
  void EndFrame(GLuint framebuffer, int x, int y, int width, int height);
  // How long the last frame took, in seconds: to draw it, or to draw and show it.
  void FrameTook(double seconds) { scale_.FrameTook(seconds); }
  float scale() const { return scale_.scale(); }

 private:
  void Release();
  // The target drawn over `framebuffer` at (x, y, width, height), filtered.
  void Stretch(GLuint framebuffer, int x, int y, int width, int height);
  SceneScale scale_;
  int width_ = 0, height_ = 0;  // of the target, 0 when none is made
  bool bound_ = false;
  bool full_ = false;  // bound at the canvas's own size
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  GlProgram stretch_;
  GLuint stretchVao_ = 0;
};

}  // namespace slap::desktop

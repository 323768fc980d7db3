// Where the 3D part of the frame is drawn when it has to be cheaper than the window's own size:
// an offscreen colour and depth target at a fraction of the canvas, stretched onto the window
// with a linear filter before the interface is drawn on top at full size. A software rasteriser
// pays for every pixel it lights, so this is the frame rate's big lever; the interface stays
// sharp. The fraction follows the frame time: down when frames run late, back up when there is
// time to spare.
#pragma once

#include "platform/gl/Gl.h"

namespace slap::desktop {

class SceneTarget {
 public:
  // `budgetSeconds` is the frame time to stay within; 0 keeps the full size always.
  explicit SceneTarget(double budgetSeconds) : budget_(budgetSeconds) {}
  // A fixed fraction instead (0..1]; the frame time is then not looked at.
  void Fix(float scale) {
    scale_ = scale;
    budget_ = 0;
  }
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // The size to draw the scene at for a canvas of `width` x `height` pixels, and binds the
  // target for it (or leaves `framebuffer`, the frame's own, bound at full size).
  void Begin(int width, int height, GLuint framebuffer, int& drawWidth, int& drawHeight);
  // Stretches what was drawn onto `framebuffer` at (x, y, width, height), unless it was drawn
  // there directly.
  void End(GLuint framebuffer, int x, int y, int width, int height);
  // How long the last frame took to draw and show, in seconds.
  void FrameTook(double seconds);
  float scale() const { return scale_; }

 private:
  void Release();
  double budget_;
  float scale_ = 1;
  double average_ = 0;
  int late_ = 0, early_ = 0;
  int width_ = 0, height_ = 0;  // of the target, 0 when none is made
  bool bound_ = false;
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace slap::desktop

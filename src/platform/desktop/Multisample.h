// An offscreen multisampled target the frame is drawn into and then resolved onto the window,
// so anti-aliasing can be chosen after the GL context exists (and knows its renderer).
#pragma once

#include "platform/gl/Gl.h"

namespace slap::desktop {

class Multisample {
 public:
  explicit Multisample(int samples) : samples_(samples) {}
  ~Multisample();
  Multisample(const Multisample&) = delete;
  Multisample& operator=(const Multisample&) = delete;

  // Binds the target for a frame of this size (made or remade as needed); with no samples the
  // window itself stays bound.
  void Begin(int width, int height);
  // Resolves into the window's back buffer.
  void End(int width, int height);
  int samples() const { return samples_; }

 private:
  void Release();
  int samples_ = 0;
  int width_ = 0, height_ = 0;
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace slap::desktop

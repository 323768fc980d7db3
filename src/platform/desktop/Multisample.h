// An offscreen multisampled target the frame is drawn into and then resolved onto the window,
// so anti-aliasing can be chosen after the GL context exists (and knows its renderer).
#pragma once

#include <string>

#include "platform/gl/Gl.h"

namespace slap::desktop {

class Multisample {
 public:
  explicit Multisample(int samples) : samples_(samples) {}
  // The samples to use in the current GL context: `requested`, or when that is -1, 4 on
  // graphics hardware and none on a software rasteriser (named by `renderer`), where
  // multisampling costs more than half the frame rate; never more than the context offers.
  static int Choose(int requested, const std::string& renderer);
  // llvmpipe, softpipe or SwiftShader: a renderer that draws on the processor.
  static bool IsSoftware(const std::string& renderer);
  ~Multisample();
  Multisample(const Multisample&) = delete;
  Multisample& operator=(const Multisample&) = delete;

  // Binds the target for a frame of this size (made or remade as needed); with no samples the
  // window itself stays bound.
  void Begin(int width, int height);
  // Resolves into the window's back buffer.
  void End(int width, int height);
  int samples() const { return samples_; }
  // The frame's own framebuffer: the target while multisampling, else the window's (0).
  GLuint framebuffer() const { return framebuffer_; }

 private:
  void Release();
  int samples_ = 0;
  int width_ = 0, height_ = 0;
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace slap::desktop

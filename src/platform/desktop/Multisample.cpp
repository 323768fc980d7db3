/*
 * Brackets a frame's drawing: Begin redirects it into multisampled colour and depth renderbuffers,
 * and End resolves the colour into the default framebuffer. The target persists between frames and
 * is rebuilt only when the frame size changes. While framebuffer_ is zero the frame goes straight
 * to the window and End does nothing.
 */
#include "platform/desktop/Multisample.h"

#include <algorithm>

namespace slap::desktop {

bool Multisample::IsSoftware(const std::string& renderer) {
  return renderer.find("llvmpipe") != std::string::npos ||
         renderer.find("softpipe") != std::string::npos ||
         renderer.find("SwiftShader") != std::string::npos;
}

int Multisample::Choose(int requested, const std::string& renderer) {
  const bool software = IsSoftware(renderer);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With a limit of 8, a request of -1 gives 4 on hardware and 0 on a software renderer, while 16
  // is cut to 8.
  return std::min(requested < 0 ? (software ? 0 : 4) : requested, static_cast<int>(maxSamples));
}

Multisample::~Multisample() {
  Release();
}

void Multisample::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second call harmless, and the zeroed size makes the next multisampled
  // Begin build a new target.
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void Multisample::Begin(int width, int height) {
  if (samples_ <= 0 || width <= 0 || height <= 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (width != width_ || height != height_) {
    Release();
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Not supported at this size or sample count: draw straight into the window instead.
      Release();
      // Clearing the count makes the fallback last: later frames take the early return above
      // instead of retrying.
      samples_ = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void Multisample::End(int width, int height) {
  if (!framebuffer_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // GL requires equal source and destination rectangles when resolving samples, so this cannot
  // also scale. Depth is not copied.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace slap::desktop

#include "platform/desktop/SceneTarget.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace slap::desktop {

namespace {

// Steps of the fraction, each about a quarter fewer pixels than the one before.
constexpr float kSteps[] = {1.0f, 0.87f, 0.76f, 0.66f, 0.58f, 0.5f};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));
// Frames in a row over the budget before stepping down, and under 60% of it before stepping up.
constexpr int kLateFrames = 8;
constexpr int kEarlyFrames = 90;

}  // namespace

SceneTarget::~SceneTarget() {
  Release();
}

void SceneTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void SceneTarget::FrameTook(double seconds) {
  if (budget_ <= 0) return;
  // A short average: one slow frame (a scene load) should not cost the picture anything.
  average_ = average_ <= 0 ? seconds : average_ * 0.8 + seconds * 0.2;
  late_ = average_ > budget_ ? late_ + 1 : 0;
  early_ = average_ < budget_ * 0.6 ? early_ + 1 : 0;
  int step = 0;
  while (step + 1 < kStepCount && kSteps[step] > scale_ + 1e-4f) ++step;
  if (late_ >= kLateFrames && step + 1 < kStepCount) {
    scale_ = kSteps[step + 1];
    late_ = 0;
    average_ = 0;
  } else if (early_ >= kEarlyFrames && step > 0) {
    scale_ = kSteps[step - 1];
    early_ = 0;
    average_ = 0;
  }
}

void SceneTarget::Begin(int width, int height, GLuint framebuffer, int& drawWidth,
                        int& drawHeight) {
  bound_ = false;
  drawWidth = width;
  drawHeight = height;
  if (scale_ >= 0.999f || width <= 0 || height <= 0) return;
  const int w = std::max(1, static_cast<int>(std::lround(width * scale_)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale_)));
  if (w != width_ || h != height_) {
    Release();
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!complete) {
      // No offscreen target here: full size, for good.
      Release();
      scale_ = 1;
      budget_ = 0;
      return;
    }
    width_ = w;
    height_ = h;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  drawWidth = w;
  drawHeight = h;
  bound_ = true;
}

void SceneTarget::End(GLuint framebuffer, int x, int y, int width, int height) {
  if (!bound_) return;
  bound_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace slap::desktop

#include "platform/desktop/SceneTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace slap::desktop {

namespace {

// One triangle over the whole viewport, sampling the target.
const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Nothing but the plain texture(): llvmpipe then draws it on its fast 8-bit path (into a frame
// without depth, from a BGRA texture), at about half the cost of its general one. An explicit
// level (textureLod), any arithmetic or a depth buffer in the window rules that path out.
const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = texture(uScene, vUv);
}
)";

}  // namespace

SceneTarget::~SceneTarget() {
  Release();
  if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
}

void SceneTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void SceneTarget::Begin(int width, int height, GLuint framebuffer, bool direct, int& drawWidth,
                        int& drawHeight) {
  BeginAt(scale_.scale(), width, height, framebuffer, direct, drawWidth, drawHeight);
}

void SceneTarget::BeginAt(float scale, int width, int height, GLuint framebuffer, bool direct,
                          int& drawWidth, int& drawHeight) {
  bound_ = false;
  drawWidth = width;
  drawHeight = height;
  const bool full = scale >= 0.999f;
  if ((direct && full) || width <= 0 || height <= 0) return;
  const int w = full ? width : std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = full ? height : std::max(1, static_cast<int>(std::lround(height * scale)));
  if (w != width_ || h != height_) {
    Release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
#ifdef GL_BGRA
    // Unsized, with BGRA bytes: the driver then keeps it as BGRA, the one layout llvmpipe's fast
    // path samples.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#else
    // OpenGL ES (the browser build) knows no BGRA.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#endif
    // At the canvas's size each pixel takes its own texel: nearest lets the fast path copy rows.
    // At exactly half of it each texel becomes a square of four pixels, as sharp as the 3D
    // was drawn (a linear filter only blurs its steps), and llvmpipe draws that 0.5 to 0.8 ms
    // a frame faster on two cores. Other fractions need the linear filter to look even.
    const bool doubled = w * 2 == width && h * 2 == height;
    const GLint filter = full || doubled ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!complete) {
      // No offscreen target here (every OpenGL 3.3 driver must offer this one): full size,
      // straight into the frame, for good.
      Release();
      scale_.Fix(1);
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
  full_ = full;
}

void SceneTarget::EndScene(GLuint framebuffer, int x, int y, int width, int height) {
  if (!bound_ || full_) return;
  bound_ = false;
  Stretch(framebuffer, x, y, width, height);
}

void SceneTarget::EndFrame(GLuint framebuffer, int x, int y, int width, int height) {
  if (!bound_) return;
  bound_ = false;
  // Drawn like the stretch, not blitted: at the same size the fast path copies it as it stands,
  // where llvmpipe blits through its general path.
  glDisable(GL_SCISSOR_TEST);
  Stretch(framebuffer, x, y, width, height);
}

void SceneTarget::Stretch(GLuint framebuffer, int x, int y, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (!stretchVao_) {
    std::string error;
    if (!stretch_.Build("stretch", kStretchVertex, kStretchFragment, error)) return;
    glGenVertexArrays(1, &stretchVao_);
  }
  glViewport(x, y, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(stretch_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(stretch_.Uniform("uScene"), 0);
  glBindVertexArray(stretchVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace slap::desktop

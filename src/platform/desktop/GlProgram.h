// A linked GLSL program with its uniform locations looked up once, and small GL helpers.
#pragma once

#include <string>

#include "platform/gl/Gl.h"

namespace slap::desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure `error` says which stage and why.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// A vertex buffer that grows but never shrinks, so a frame's upload allocates nothing once the
// scene has been seen at its busiest.
class StreamBuffer {
 public:
  ~StreamBuffer();
  void Create(GLenum target);
  // Uploads `bytes`, orphaning the old storage so the driver never waits for the previous frame.
  void Upload(const void* data, size_t bytes);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  GLenum target_ = GL_ARRAY_BUFFER;
  size_t capacity_ = 0;
};

}  // namespace slap::desktop

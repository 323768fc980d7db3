/*
 * Turns GLSL source into linked programs and streams changing data into GL buffers. Build compiles
 * the vertex stage, then the fragment stage, then links, stopping at the first failure with the
 * driver's log in the caller's string. Both classes own one GL name and delete it in their
 * destructors, so the GL context must still be current then.
 */
#include "platform/desktop/GlProgram.h"

#include <vector>

namespace slap::desktop {

namespace {

GLuint Compile(GLenum stage, const char* source, std::string& log) {
  GLuint shader = glCreateShader(stage);
  const std::string text = gl::ShaderSourceForTarget(source);
  const char* lines = text.c_str();
  glShaderSource(shader, 1, &lines, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the buffer non-empty and terminated even when the driver reports
    // a log length of 0.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only flagged for deletion here; GL frees them along with the program, so
  // neither outcome of the link needs more shader cleanup.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(id_, length, nullptr, text.data());
    error = std::string(name) + " link: " + text.data();
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

StreamBuffer::~StreamBuffer() {
  if (id_) glDeleteBuffers(1, &id_);
}

void StreamBuffer::Create(GLenum target) {
  target_ = target;
  glGenBuffers(1, &id_);
}

void StreamBuffer::Upload(const void* data, size_t bytes) {
  glBindBuffer(target_, id_);
  // Reserving half as much again absorbs small increases: 1000 bytes reserve 1500, so a later 1400
  // keeps that size.
  if (bytes > capacity_) {
    capacity_ = bytes + bytes / 2;
  }
  glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target_, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace slap::desktop

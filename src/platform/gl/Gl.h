// The OpenGL API for the renderer, from one place: OpenGL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL2) in the browser. The shaders are written once, in GLSL 3.30;
// ShaderSourceForTarget gives them the version line (and precision) of the target's GLSL.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace slap::gl {

// SCREEN_LINEAR marks values that need no correction for perspective (the interface, drawn flat
// onto the screen): OpenGL 3.3 says so with noperspective, which a software rasteriser draws
// cheaper; OpenGL ES has no such qualifier, and with nothing in depth both ways give the same.
#ifdef __EMSCRIPTEN__
inline constexpr std::string_view kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n#define SCREEN_LINEAR\n";
#else
inline constexpr std::string_view kShaderHeader =
    "#version 330 core\n#define SCREEN_LINEAR noperspective\n";
#endif

// `source` with its leading "#version ..." line (if any) replaced by the target's header.
inline std::string ShaderSourceForTarget(std::string_view source) {
  if (source.starts_with("#version")) {
    const size_t end = source.find('\n');
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
  }
  std::string out(kShaderHeader);
  out += source;
  return out;
}

}  // namespace slap::gl

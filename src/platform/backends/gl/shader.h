#pragma once

#include "platform/backends/gl/gl_api.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace rb::gl {

// Points attributes 0, 1, 2, ... at consecutive runs of floats of these sizes in each vertex of the
// buffer bound to GL_ARRAY_BUFFER, the vertices packed one after another.
void setFloatAttributes(std::initializer_list<GLint> sizes);

// The shading language header for the context: the same bodies compile as GLSL 3.30 core and as
// GLSL ES 3.00.
std::string shaderHeader(bool gles);

// A linked program; moves, never copies.
class Program {
public:
  Program() = default;
  Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  Program& operator=(Program&& o) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Empty on failure, with the compiler's log in `error`, prefixed by `name`.
  static Program build(std::string_view name, bool gles, std::string_view vertex, std::string_view fragment,
                       std::string& error);

  explicit operator bool() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
  explicit Program(GLuint id) : id_(id) {}
  GLuint id_ = 0;
};

} // namespace rb::gl

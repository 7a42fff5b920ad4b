/*
 * Builds linked GLSL programs and lays out packed float vertex attributes. Program::build puts
 * shaderHeader's text before both bodies, compiles the two stages, links them and returns the
 * Program that owns the result; a failure on the way gives an empty Program and a message in the
 * caller's string. These are GL calls, so a context must be current, also when a non-empty Program
 * is destroyed.
 */
#include "platform/backends/gl/shader.h"

#include <utility>
#include <vector>

namespace rb::gl {

// The stride is summed first because each pointer call needs it: sizes {3, 3, 2} give a stride of
// 32 bytes and offsets 0, 12 and 24.
void setFloatAttributes(std::initializer_list<GLint> sizes) {
  GLsizei stride = 0;
  for (GLint size : sizes) stride += size * static_cast<GLsizei>(sizeof(float));
  GLuint index = 0;
  std::size_t offset = 0;
  for (GLint size : sizes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<std::size_t>(size) * sizeof(float);
    ++index;
  }
}

std::string shaderHeader(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision "
                "highp sampler2DShadow;\n"
              : "#version 330 core\n";
}

Program& Program::operator=(Program&& o) noexcept {
  // Without this test a self-move would delete the program it should keep.
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // One zeroed char at least, so that an empty log still reads as a terminated string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1));
  if (program) glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  else glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + infoLog(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

} // namespace

Program Program::build(std::string_view name, bool gles, std::string_view vertex, std::string_view fragment,
                       std::string& error) {
  std::string header = shaderHeader(gles);
  std::string why;
  GLuint vs = compile(GL_VERTEX_SHADER, header + std::string(vertex), why);
  // Skipped once the vertex stage fails, so `why` keeps the first error.
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, header + std::string(fragment), why) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    error = std::string(name) + ": " + why;
    return {};
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    // The log has to be read before the program is deleted.
    error = std::string(name) + ": link: " + infoLog(p, true);
    glDeleteProgram(p);
    return {};
  }
  return Program(p);
}

} // namespace rb::gl

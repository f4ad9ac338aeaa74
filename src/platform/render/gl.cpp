/*
 * Builds GL programs from source and reports GL errors. buildProgram compiles both stages through
 * compile, links them and returns a program the caller owns, or 0 after a log line, having deleted
 * the objects made on the way.
 */
#include "platform/render/gl.h"

#include <string>

#include "platform/log.h"

namespace fb::gl {

namespace {

std::string firstLine(const std::string& text) {
  size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

GLuint compile(const char* program, GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint length = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the ending NUL and may be 0 when there is no log; one byte at least
  // keeps the buffer a valid string.
  std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(s, length, nullptr, log.data());
  logLine("render: %s %s shader does not compile, its draws are skipped: %s", program,
          stage == GL_VERTEX_SHADER ? "vertex" : "fragment", firstLine(log).c_str());
  glDeleteShader(s);
  return 0;
}

}  // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
  // After a failed vertex stage the fragment stage is not tried, which keeps the failure to one
  // log line.
  GLuint fs = vs ? compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; they go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  GLint length = 0;
  glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(p, length, nullptr, log.data());
  logLine("render: %s program does not link, its draws are skipped: %s", name, firstLine(log).c_str());
  glDeleteProgram(p);
  return 0;
}

#ifndef NDEBUG
void check(const char* where) {
  // Each call returns and clears one error, hence the loop.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    logLine("render: GL error 0x%04x at %s", static_cast<unsigned>(e), where);
}
#endif

}  // namespace fb::gl

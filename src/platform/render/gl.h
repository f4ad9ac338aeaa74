// OpenGL ES 3 helpers shared by the renderer's parts: program building with one log line on
// failure, and error checks that cost nothing in release builds.
#pragma once

#include <GLES3/gl3.h>

namespace fb::gl {

// Compiles and links; 0 (after one log line naming the program and the compiler's first
// complaint) when either stage fails. Draws with program 0 are skipped by their callers.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

#ifdef NDEBUG
inline void check(const char*) {}
#else
// Logs every pending GL error with where it was noticed.
void check(const char* where);
#endif

}  // namespace fb::gl

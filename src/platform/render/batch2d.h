// Screen-space drawing: every rectangle, sprite and glyph of a frame goes into one vertex
// buffer, drawn in the order given with as few draws as the textures allow (plain shapes never
// break a batch). Pixels, y down, origin top left.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render/gl.h"

namespace fb {

class Batch2D {
 public:
  static constexpr int kMaxQuads = 6000;

  bool init();
  void release();

  void begin(Vec2 screen);
  // A plain rectangle (x, y, w, h) with rounded corners (radius in pixels, 0 for square) and a
  // vertical gradient from `top` to `bottom`.
  void rect(Vec4 r, Color top, Color bottom, float radius = 0);
  // A textured rectangle: uv = (u0, v0, u1, v1) for the top-left and bottom-right corners.
  void image(Vec4 r, GLuint texture, Vec4 uv, Color tint, float radius = 0);
  // A signed-distance glyph: coverage where the distance passes `threshold` (0.5 is the
  // outline of the letter), widened by `softness` (for shadows).
  void glyph(Vec4 r, GLuint atlas, Vec4 uv, Color tint, float threshold, float softness);
  // Uploads and draws everything given since begin.
  void end();

  int drawCalls() const { return drawCalls_; }
  int quads() const { return static_cast<int>(verts_.size() / 4); }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float lx, ly;
    float shape[4];  // half width, half height, corner radius, mode
  };
  struct Command {
    GLuint texture;
    int firstQuad, quadCount;
  };
  void push(GLuint texture, Vec4 r, Vec4 uv, Color top, Color bottom, float radius, float mode, float p0, float p1);

  std::vector<Vertex> verts_;
  std::vector<Command> commands_;
  Vec2 screen_{1280, 720};
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint uScreen_ = -1, uTexture_ = -1;
  int drawCalls_ = 0;
};

}  // namespace fb

/*
 * Collects rectangles, images and glyphs as quads on the CPU, then draws them together. init must
 * run first with a GL context current; after that a frame is begin, then rect, image and glyph
 * calls, then end. These three all go through push, which adds four vertices and extends the last
 * command or opens a new one. end uploads the vertices and makes one draw per command, in the
 * order given. It sets no blend or depth state, so the caller's applies.
 */
#include "platform/render/batch2d.h"

#include <algorithm>
#include <cstddef>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/render/shaders.h"

namespace fb {

namespace {

// Floats because the mode travels in the vertex, as shape[3]; push also tests it for batching and
// for what shape[0] and shape[1] hold.
constexpr float kTextured = 0, kPlain = 1, kText = 2;

}  // namespace

bool Batch2D::init() {
  program_ = gl::buildProgram("ui", shaders::kUiVertex, shaders::kUiFragment);
  if (program_) {
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
  }
  verts_.reserve(static_cast<size_t>(kMaxQuads) * 4);
  commands_.reserve(256);
  std::vector<uint16_t> indices;
  indices.reserve(static_cast<size_t>(kMaxQuads) * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // 16-bit indices suffice: 6000 quads use vertices 0 to 23999. A kMaxQuads above 16384 would
    // overflow them.
    auto b = static_cast<uint16_t>(q * 4);
    for (uint16_t k : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0), uint16_t(2), uint16_t(3)})
      indices.push_back(static_cast<uint16_t>(b + k));
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  // The vertex array records this binding, so it has to be bound already; end then needs no index
  // buffer call.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, lx)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
  glBindVertexArray(0);
  gl::check("batch2d init");
  return program_ != 0;
}

void Batch2D::release() {
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // With the ids at zero a second release does nothing and end returns early.
  program_ = vao_ = vbo_ = ibo_ = 0;
}

void Batch2D::begin(Vec2 screen) {
  screen_ = screen;
  verts_.clear();
  commands_.clear();
  drawCalls_ = 0;
}

void Batch2D::push(GLuint texture, Vec4 r, Vec4 uv, Color top, Color bottom, float radius, float mode, float p0,
                   float p1) {
  if (verts_.size() / 4 >= static_cast<size_t>(kMaxQuads) || r.z <= 0 || r.w <= 0) return;
  // Both lists keep the room reserved at start-up: a frame never allocates.
  if (commands_.size() == commands_.capacity() && commands_.back().texture != texture && mode != kPlain) return;
  // Plain shapes sample nothing, so they join whatever batch is open.
  bool plain = mode == kPlain;
  // A command opened by plain shapes has texture 0 and takes the first real texture that comes.
  // Thus rect, image A, rect, image A, image B makes two commands: four quads with A, one with B.
  if (commands_.empty() || (!plain && commands_.back().texture != texture && commands_.back().texture != 0)) {
    commands_.push_back({plain ? 0u : texture, static_cast<int>(verts_.size() / 4), 0});
  } else if (!plain && commands_.back().texture == 0) {
    commands_.back().texture = texture;
  }
  ++commands_.back().quadCount;
  float hw = r.z * 0.5f, hh = r.w * 0.5f;
  // The radius is held to half the shorter side: 30 on a 100 by 20 rectangle becomes 10.
  float rad = std::min(radius, std::min(hw, hh));
  // Text carries its threshold and softness in the two slots that hold the half size for other
  // shapes.
  float s0 = mode == kText ? p0 : hw, s1 = mode == kText ? p1 : hh;
  auto vertex = [&](float x, float y, float u, float v, Color c, float lx, float ly) {
    verts_.push_back({x, y, u, v, unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a), lx, ly, {s0, s1, rad, mode}});
  };
  // Clockwise from the top left, as the index pattern 0 1 2, 0 2 3 expects; lx and ly are pixel
  // offsets from the centre.
  vertex(r.x, r.y, uv.x, uv.y, top, -hw, -hh);
  vertex(r.x + r.z, r.y, uv.z, uv.y, top, hw, -hh);
  vertex(r.x + r.z, r.y + r.w, uv.z, uv.w, bottom, hw, hh);
  vertex(r.x, r.y + r.w, uv.x, uv.w, bottom, -hw, hh);
}

void Batch2D::rect(Vec4 r, Color top, Color bottom, float radius) {
  push(0, r, Vec4(0), top, bottom, radius, kPlain, 0, 0);
}

void Batch2D::image(Vec4 r, GLuint texture, Vec4 uv, Color tint, float radius) {
  push(texture, r, uv, tint, tint, radius, kTextured, 0, 0);
}

void Batch2D::glyph(Vec4 r, GLuint atlas, Vec4 uv, Color tint, float threshold, float softness) {
  push(atlas, r, uv, tint, tint, 0, kText, threshold, softness);
}

void Batch2D::end() {
  if (verts_.empty() || !program_) return;
  glUseProgram(program_);
  glUniform2f(uScreen_, screen_.x, screen_.y);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Orphaning first: the driver need not wait for last frame's draws to finish with it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data());
  for (const Command& c : commands_) {
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // Six two-byte indices per quad: a command starting at quad 10 reads from byte 120.
    glDrawElements(GL_TRIANGLES, c.quadCount * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<size_t>(c.firstQuad) * 6 * sizeof(uint16_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  gl::check("batch2d end");
}

}  // namespace fb

// The ground the match is played in, built at load from the scene: the pitch size comes from
// the boards (boxes tagged "Scenary" that belong to no goal), each board becomes a box with a
// band of invented adverts on its pitch side, and a bowl of stands with a crowd rises behind
// them, with a floodlight tower in each corner.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace fb {

// The stands' front: a rounded rectangle this far outside the boards' inner faces (metres).
inline constexpr float kStandGapSide = 2.6f, kStandGapEnd = 3.0f, kStandCornerRadius = 5.0f;

struct BoardBox {
  Mat4 world;  // box frame: centre and rotation (and scale) of the collider
  Vec3 size;
};

struct StadiumLayout {
  float halfWidth = 10, halfLength = 20;  // inside the boards; the long axis is z
  float goalHalfWidth = 1.6f;
  std::vector<BoardBox> boards;
};

struct StaticVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];  // rgb, a = share of lighting (0 glows)
};

struct IndexRange {
  uint32_t first = 0, count = 0;
};

struct StadiumMesh {
  std::vector<StaticVertex> vertices;
  std::vector<uint32_t> indices;
  IndexRange plain, adverts, crowd;  // drawn with white, the board texture and the crowd texture
};

// The pitch size as the boards give it (the layout's defaults when there are none).
void measurePitch(StadiumLayout& layout);
StadiumMesh buildStadium(const StadiumLayout& layout);

}  // namespace fb

// The ground the match is played in, built at load from the scene: the pitch size comes from
// the boards (boxes tagged "Scenary" that belong to no goal), each board becomes a box with a
// band of invented adverts on its pitch side, and a bowl of stands with a crowd rises behind
// them, with a floodlight tower in each corner, or, for a hall, walls and a roof round it all.
// The style gives the colours and which of those parts are built.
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

struct StadiumStyle {
  // The stands' faces from the pitch outward: front wall, walkway, seats, back wall, rim, facade.
  Vec3 stands[6] = {{0.10f, 0.20f, 0.45f}, {0.55f, 0.56f, 0.58f}, {1, 1, 1},
                    {0.14f, 0.22f, 0.42f}, {0.50f, 0.52f, 0.56f}, {0.46f, 0.49f, 0.54f}};
  Vec3 boardFrame{0.10f, 0.11f, 0.14f};
  Vec3 boardBack{0.16f, 0.20f, 0.32f};
  Vec3 advertTint{1, 1, 1};
  float advertLit = 0.35f;  // share of lighting the adverts take; 0 glows
  bool floodlights = true;
  bool lampsOn = true;
  bool hall = false;
  Vec3 hallWalls{0.30f, 0.32f, 0.36f};
  Vec3 hallRoof{0.22f, 0.23f, 0.26f};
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
StadiumMesh buildStadium(const StadiumLayout& layout, const StadiumStyle& style = {});

}  // namespace fb

// How the ground round a pitch looks: sky, light, stands, boards, turf, and whether it is an
// open bowl with floodlight towers or a hall with walls and a roof. Sits on the scene's "Pitch"
// object; the window's renderer reads it when it builds the stadium. Without one the renderer
// uses these defaults, a bowl on a clear afternoon. Colours are display colours (0 to 1) but for
// the light and the ambient, which are linear intensities like the lighting works in.
#pragma once

#include <vector>

#include "platform/component.h"

namespace fb {

class StadiumLook : public Component {
 public:
  // Sky: straight up, at the horizon; how much cloud and how many stars show; the sun's disc.
  Color zenith{0.20f, 0.38f, 0.81f, 1};
  Color horizon{0.75f, 0.83f, 0.93f, 1};
  float clouds = 0.7f;
  float cloudWhite = 1;  // 1 white clouds, 0 clouds of the horizon's colour (a night sky)
  float stars = 0;
  float sunGlow = 1;
  // Light: where it comes from and its colour, the ambient from above and below, the haze.
  Vec3 lightDirection{-0.45f, 0.80f, -0.40f};
  Color lightColor{1.00f, 0.94f, 0.84f, 1};
  Color ambientSky{0.34f, 0.40f, 0.50f, 1};
  Color ambientGround{0.12f, 0.15f, 0.10f, 1};
  float fogDensity = 0.0095f;
  // The turf's two mown stripes and the darker turf round the pitch.
  Color grassA{0.24f, 0.50f, 0.17f, 1};
  Color grassB{0.29f, 0.57f, 0.21f, 1};
  Color surround{0.20f, 0.36f, 0.22f, 1};
  Color plaza{0.41f, 0.42f, 0.41f, 1};  // the paved ground past the stands
  // The stands' faces from the pitch outward: front wall, walkway, seats (tinting the crowd),
  // back wall, rim, facade. Missing entries keep the default.
  std::vector<Color> stands{{0.10f, 0.20f, 0.45f, 1}, {0.55f, 0.56f, 0.58f, 1}, {1, 1, 1, 1},
                            {0.14f, 0.22f, 0.42f, 1}, {0.50f, 0.52f, 0.56f, 1}, {0.46f, 0.49f, 0.54f, 1}};
  // Boards: the dark frame, its back, the adverts' tint and how much light they take (0 glows).
  Color boardFrame{0.10f, 0.11f, 0.14f, 1};
  Color boardBack{0.16f, 0.20f, 0.32f, 1};
  Color advertTint{1, 1, 1, 1};
  float advertLit = 0.35f;
  bool floodlights = true;  // the four corner towers
  bool lampsOn = true;      // their lamp faces glow
  bool hall = false;        // walls round the stands and a roof with light panels
  Color hallWalls{0.30f, 0.32f, 0.36f, 1};
  Color hallRoof{0.22f, 0.23f, 0.26f, 1};
};

void registerStadiumLook();

}  // namespace fb

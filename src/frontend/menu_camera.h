// The menus' backdrop: the camera goes slowly round the pitch on an ellipse that keeps it over
// the grass (long radius along the pitch, short across it), looking at the centre spot.
// Unscaled time, so a frozen game still shows a living background.
#pragma once

#include "platform/component.h"

namespace fb {

class MenuCamera : public Component {
 public:
  Vec3 target{0, 0, 0};
  float radius = 19, radiusSide = 9, height = 9;
  float degreesPerSecond = 4;
  float angle = 30;  // degrees round the vertical, 0 behind the home goal

  void onStart() override { place(); }
  void onLateFrame() override;

 private:
  void place();
};

void registerMenuCamera();

}  // namespace fb

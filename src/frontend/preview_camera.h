// Keeps the kit preview's player in the free strip at the right of the change-team panel on any
// window shape: the camera looks back along -z at the player from `distance` and slides
// sideways until the player stands `fromRight` reference pixels (of the 1280x720 layout, scaled
// as the UI scales) from the screen's right edge.
#pragma once

#include "platform/component.h"

namespace fb {

class PreviewCamera : public Component {
 public:
  Ref<GameObject> target;
  float fromRight = 245;
  float distance = 6.5f;
  float height = 1.0f;
  void onLateFrame() override;
};

void registerPreviewCamera();

}  // namespace fb

// A background texture that slides sideways: every frame the main texture of the first material
// of `_mat` is offset by `scroll`, which then moves on by speed units per second of game time.
#pragma once

#include "platform/component.h"

namespace fb {

class MeshRenderer;

class Scroll : public Component {
 public:
  Ref<MeshRenderer> _mat;  // the first of its materials scrolls
  float scroll = 0;
  float speed = 0;
  void onFrame() override;
};

void registerScroll();

}  // namespace fb

// Applies the player's touch-control options to the match's on-screen controls when the match
// starts: a floating or fixed stick, a size factor (the controls grow from their screen corner),
// an opacity, and the left-handed swap that mirrors stick and buttons across the screen.
#pragma once

#include <vector>

#include "platform/component.h"

namespace fb {

class VirtualStick;
struct TouchOptions;

class ControlsOptions : public Component {
 public:
  Ref<VirtualStick> stick;
  std::vector<Ref<GameObject>> buttons;  // the pass and shoot buttons

  void onStart() override;
  // Lays the controls out for `o`; applied once, on the scene's own layout.
  void apply(const TouchOptions& o);
};

void registerControlsOptions();

}  // namespace fb

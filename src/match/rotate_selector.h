// The selection marker under the controlled player: it turns to point where the stick points
// and keeps its last heading while the stick is centred. In a run nobody watches it is left as
// it is: play never reads it.
#pragma once

#include "platform/component.h"

namespace fb {

class CoreGame;

class RotateSelector : public Component {
 public:
  Ref<CoreGame> coreGame;

  void onStart() override;
  void onFrame() override;
};

void registerRotateSelector();

}  // namespace fb

// The calm picture after the final whistle: once the match controller declares full time, this
// component on the camera's object takes the camera over from the match camera (which it turns
// off), eases it to a fixed, high view of the whole pitch, and hides the play-time HUD that is
// left (pause button, touch controls, the selection ring).
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace fb {

class CoreGame;

class FullTimeView : public Component {
 public:
  // High above the +x touchline, looking across at the centre spot: the whole 40 x 20 m pitch
  // fits a 16:9 picture with the camera's 40 degree field of view.
  Vec3 position{34, 22, 0};
  Vec3 lookAt{0, 0, 0};
  float easeSeconds = 2.5f;
  std::vector<Ref<GameObject>> hideAtFullTime;
  Ref<CoreGame> coreGame;  // the scene's controller unless set

  void onStart() override;
  void onLateFrame() override;

  bool active() const { return active_; }

 private:
  void takeOver();

  bool active_ = false;
  float elapsed_ = 0;
  Vec3 fromPosition_{0};
  Quat fromRotation_{1, 0, 0, 0};
};

void registerFullTimeView();

}  // namespace fb

// A rig that shoots at a goalkeeper over and over: every 6.3 s of game time the ball is put on
// the rig, aimed at the target with an optional random error, and fired at 20 m/s.
#pragma once

#include "platform/component.h"
#include "platform/routine.h"

namespace fb {

class Ball;
class GoalKeeper;
class Rigidbody;

class ShootTest : public Component {
 public:
  Ref<GameObject> positionTarget;
  Ref<fb::Ball> Ball;
  Ref<GoalKeeper> goalKeeper;
  Vec3 offset{0};
  float scaleTime = 1;
  bool random = true;
  Ref<GameObject> player;

  void onStart() override;
  void onFrame() override;

 private:
  Routine shots();
  Vec3 setUp();
  void fire(Vec3 direction);
  void playClip(const char* clip);
  Rigidbody* ballBody() const;
};

void registerShootTest();

}  // namespace fb

// A goal mouth's trigger volume. Its local -z points from the mouth into the net. The tag of
// the keeper it names tells whose goal it is; a ball entering it fast enough inward, or carried
// in by an outfield player, is a goal.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace fb {

class Ball;
class CoreGame;

class Goal : public Component {
 public:
  Ref<fb::Ball> Ball;
  Ref<GameObject> goalKeeper;
  Ref<CoreGame> ingame;
  std::string red;  // the net's mesh resource; kept for the renderer
  std::vector<Vec3> arrayOriginalVertices;
  std::string goal_sound;  // the sound that plays is the clip of the object's own source

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void Disable_Goal_Img();

  static constexpr const char* kLeaderboardId = "goals_scored";

 private:
  bool counts(const fb::Ball& ball) const;
  CoreGame* cameraController() const;
};

void registerGoal();

}  // namespace fb

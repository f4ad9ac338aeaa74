#include "match/my_camera.h"

#include <algorithm>

#include "match/ball.h"
#include "match/core_game.h"
#include "platform/registry.h"

namespace fb {

void MyCamera::onStart() { coreGame = gameObject().getComponent<CoreGame>(); }

bool MyCamera::follows() const {
  const CoreGame* core = coreGame.get();
  // Every move reads the ball's holder, so no phase moves the camera without a ball.
  if (!core || !Ball) return false;
  return core->state == InGameState::PLAYING || core->state == InGameState::PREPARE_TO_KICK_OFF;
}

void MyCamera::onLateFrame() {
  if (!follows()) return;
  Transform& self = transform();
  // The bound holds the position the move starts from, not the one it ends at, so the camera
  // shown may lie up to one step past it.
  Vec3 bounded = self.position();
  bounded.x = std::min(bounded.x, kMaxX);
  bounded.z = std::clamp(bounded.z, -kMaxZ, kMaxZ);

  // Resolved once: each read through a handle is a look in the slot table.
  fb::Ball& ball = *Ball;
  GameObject* holder = ball.owner.get();
  hasOwner = holder != nullptr;
  GameObject* aimed = hasOwner ? holder : &ball.gameObject();
  target = aimed;
  Vec3 aim = aimed->transform.position();
  aim.y *= kAimHeightShare;

  oldPos = bounded;
  Vec3 next = oldPos + kPositionRate * (aim + targetOffsetPos - oldPos);
  // The look point keeps its smoothed value when the ball changes hands; only the rate differs.
  Vec3 look = oldTarget + (hasOwner ? kLookRateHeld : kLookRateFree) * (aim - oldTarget);
  if (self.parent()) {
    self.setPosition(next);
    self.lookAt(look, kUp);
  } else {
    // At the top of the scene the world pose is the local one, so setPosition and setRotation
    // come down to these writes; and lookAt from the position just set is from `next` itself:
    // the pose is not composed between the two writes, only once by whoever reads it next. Both
    // are written at once, as the two writes would leave them.
    Vec3 dir = look - next;
    if (glm::length(dir) < 1e-6f) {
      self.setLocalPosition(next);
    } else {
      self.setLocalPose(next, normalizedTurn(lookRotation(dir, kUp)));
    }
  }
  oldTarget = look;
}

void registerMyCamera() {
  registerType<MyCamera>("MyCamera")
      .field("Ball", &MyCamera::Ball)
      .field("target", &MyCamera::target)
      .field("targetOffsetPos", &MyCamera::targetOffsetPos)
      .field("oldPos", &MyCamera::oldPos)
      .field("oldTarget", &MyCamera::oldTarget)
      .field("coreGame", &MyCamera::coreGame)
      .field("hasOwner", &MyCamera::hasOwner);
}

}  // namespace fb

/*
 * Moves and turns an object after a target by steps capped at a rate per second times the frame's
 * time, so the frame rate does not change its speed.
 */
#include "match/follow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"

namespace fb {

namespace {

// Turns `from` toward `to` by at most `maxDegrees`, along the shorter way.
Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  // A quaternion and its negative are the same rotation, so the absolute dot product measures the
  // shorter way. The cap at 1 keeps a rounding excess from making acos return NaN.
  float cosHalf = std::min(1.0f, std::abs(glm::dot(from, to)));
  float angle = glm::degrees(2.0f * std::acos(cosHalf));
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  // With a 90 degree gap and a limit of 1.2 degrees (rate 60, frame of 0.02 s) this blends by 1.2
  // / 90, about 0.013.
  return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

}  // namespace

void follow::onLateFrame() {
  GameObject* t = target.get();
  if (!t) {
    logLine("No target is set in the SmoothFollow Script attached to %s", gameObject().name.c_str());
    setEnabled(false);
    return;
  }
  const Transform& goal = t->transform;
  Transform& self = transform();
  Vec3 goalPos = goal.position();
  Vec3 goalUp = goal.up();
  Vec3 wantedPos = goalPos + goalUp * height - goal.forward() * distance;
  // Aimed from where the object is now, before this frame's move.
  Quat wantedRot = lookRotation(goalPos - self.position(), goalUp);
  float dt = Engine::current().time.deltaTime;
  self.setPosition(moveTowards(self.position(), wantedPos, positionDamping * dt));
  self.setRotation(rotateTowards(self.rotation(), wantedRot, rotationDamping * dt));
}

void registerfollow() {
  registerType<follow>("follow")
      .field("target", &follow::target)
      .field("distance", &follow::distance)
      .field("height", &follow::height)
      .field("positionDamping", &follow::positionDamping)
      .field("rotationDamping", &follow::rotationDamping);
}

}  // namespace fb

/*
 * Filters trigger contacts down to shots worth diving for, then predicts where the ball will pass
 * and turns that point into a clip and a keeper state. Start-up resolves the keeper and the match
 * controller, and each contact reads the goal through the keeper. Nothing here moves the keeper
 * sideways: the handler leaves a rotation, a state and a jump distance on it.
 */
#include "match/goal_keeper_jumper.h"

#include <algorithm>

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal.h"
#include "match/goal_keeper.h"
#include "platform/engine.h"
#include "platform/physics_scene.h"

namespace fb {

namespace {

const std::string kClearLeftUp = "gk_clear_left_up";
const std::string kClearLeftDown = "gk_clear_left_down";
const std::string kClearRightUp = "gk_clear_right_up";
const std::string kClearRightDown = "gk_clear_right_down";

// The tag may sit on the collider's own object or on the body that carries it, so a ball built
// from child colliders still counts.
bool taggedBall(Collider& c) {
  if (c.gameObject().tag == "Ball") return true;
  Rigidbody* body = c.attachedRigidbody();
  return body && body->gameObject().tag == "Ball";
}

}  // namespace

float GoalKeeperJumper::diveSpeedLimit(LevelOfDifficulty difficulty) {
  switch (difficulty) {
    case LevelOfDifficulty::EASY: return 1.0f;
    case LevelOfDifficulty::MEDIUM: return 3.0f;
    case LevelOfDifficulty::HARD: return 5.0f;
  }
  // Reached only by a value outside the three enumerators, which then plays as MEDIUM.
  return 3.0f;
}

void GoalKeeperJumper::onStart() {
  if (Transform* parent = transform().parent()) goalKeeper = parent->gameObject().getComponentInParent<GoalKeeper>();
  coreGame = scene().findObjectOfType<CoreGame>();
}

void GoalKeeperJumper::onTriggerEnter(Collider& other) {
  if (!taggedBall(other)) return;
  GoalKeeper* gk = goalKeeper.get();
  Goal* goal = gk ? gk->goal.get() : nullptr;
  Rigidbody* body = other.attachedRigidbody();
  Ball* ball = other.gameObject().getComponentInParent<Ball>();
  if (!goal || !body || !ball) return;
  // One ball in five gets through without a dive.
  if (Engine::current().random.range(0, 5) == 0) return;
  Vec3 v = body->velocity();
  // The goal's forward points out into the pitch, so an angle under 90 degrees means the ball is
  // travelling away from goal.
  if (angleBetween(goal->transform().forward(), v) < 90.0f) return;
  Transform& keeper = gk->transform();
  Vec3 at = ball->transform().position();
  if (keeper.inverseTransformPoint(at).z < 0 || gk->state == GoalKeeper_State::GO_ORIGIN_GOALKEEPER) return;

  // Where the ball will be when it has come to within a unit of the keeper.
  float dist = distance(keeper.position(), body->transform().position());
  // A straight line along the velocity, without gravity: from 6 units away the ball is advanced 5.
  Vec3 local = keeper.inverseTransformPoint(at + normalizedOrZero(v) * (dist - 1.0f));
  const CoreGame* core = coreGame.get();
  LevelOfDifficulty difficulty = core ? core->difficulty : LevelOfDifficulty::MEDIUM;
  // Written before the speed and owner checks, so it changes even when no dive follows. A local
  // length of 1.2 gives 2.4 on MEDIUM but is cut to 1 on EASY.
  gk->distanceToJump = std::min(2.0f * glm::length(local), diveSpeedLimit(difficulty));

  if (glm::length(v) <= kMinShotSpeed || gk->isDiving() || ball->owner) return;
  bool left = local.x < -kCentreBand;
  if (!left && local.x <= kCentreBand) return;  // at the body: the contact catches it
  // Squaring up to the goal must come after the prediction, because local was measured in the
  // keeper's previous frame.
  keeper.setRotation(goal->transform().rotation());
  bool low = local.y < kHighDive;
  Animation* a = gk->animation();
  const std::string& clip = left ? (low ? kClearLeftDown : kClearLeftUp) : (low ? kClearRightDown : kClearRightUp);
  if (a) a->Play(clip);
  gk->state = left ? (low ? GoalKeeper_State::JUMP_LEFT_RASO : GoalKeeper_State::JUMP_LEFT)
                   : (low ? GoalKeeper_State::JUMP_RIGHT_RASO : GoalKeeper_State::JUMP_RIGHT);
}

void registerGoalKeeperJumper() {
  registerType<GoalKeeperJumper>("GoalKeeperJumper")
      .field("goalKeeper", &GoalKeeperJumper::goalKeeper)
      .field("coreGame", &GoalKeeperJumper::coreGame);
}

}  // namespace fb

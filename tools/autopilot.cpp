#include "autopilot.h"

#include <cmath>
#include <string_view>

#include "match/ball.h"
#include "match/core_game.h"

namespace fb {

namespace {

// The away side's goal line; the human side attacks toward +z.
constexpr Vec3 kTargetGoal{0, 0, 20};
constexpr float kShootRange = 11.0f;
constexpr int kShootHoldFrames = 18;  // about a third of a second at 50 frames a second
constexpr float kTackleRange = 1.6f;
constexpr float kPressureRange = 2.2f;

GameObject* nearestOf(const std::vector<GameObject*>& list, Vec3 at, float& distanceOut) {
  GameObject* best = nullptr;
  distanceOut = 1e9f;
  for (GameObject* o : list) {
    float d = glm::length(o->transform.position() - at);
    if (d < distanceOut) {
      distanceOut = d;
      best = o;
    }
  }
  return best;
}

}  // namespace

Vec2 stickAlong(Vec3 d) {
  Vec3 right(1, 0, 0), forward(0, 0, 1);
  if (CoreGame* core = CoreGame::Instance.get()) {
    right = core->transform().right();
    forward = core->transform().forward();
  }
  right.y = forward.y = 0;
  right = normalizedOrZero(right);
  forward = normalizedOrZero(forward);
  d = normalizedOrZero(d);
  return {glm::dot(d, right), glm::dot(d, forward)};
}

void Autopilot::setStick(Vec2 stick) {
  input_->setAxis(horizontal_, stick.x, InputSource::Script);
  input_->setAxis(vertical_, stick.y, InputSource::Script);
}

// A key nothing holds is up whoever let it go: letting it go again would change nothing but make
// the input's end of frame walk its keys.
void Autopilot::releaseKey(Input& in, KeyId key) {
  if (in.getKey(key)) in.setKey(key, false);
}

void Autopilot::steerTo(Vec3 from, Vec3 to) {
  Vec3 d = to - from;
  d.y = 0;
  setStick(glm::length(d) < 0.2f ? Vec2(0) : stickAlong(d));
}

void Autopilot::drive(Engine& e) {
  Input& in = e.input;
  if (input_ != &in) {
    input_ = &in;
    horizontal_ = in.axis("Horizontal");
    vertical_ = in.axis("Vertical");
    pass_ = in.key("z");
    shoot_ = in.key("x");
  }
  releaseKey(in, pass_);
  if (released_) {
    released_ = false;
  }
  if (passCooldown_ > 0) --passCooldown_;
  CoreGame* core = CoreGame::Instance.get();
  Ball* ball = core ? core->Ball.get() : nullptr;
  GameObject* me = ball ? ball->inputPlayer.get() : nullptr;
  if (!core || !ball || !me || core->state != InGameState::PLAYING || core->end) {
    setStick(Vec2(0));
    releaseKey(in, shoot_);
    shootHold_ = 0;
    return;
  }
  Vec3 pos = me->transform.position();
  Vec3 ballPos = ball->transform().position();
  bool holding = ball->owner.get() == me;

  if (holding) {
    // Only a holder looks out for the nearest defender.
    float enemyDistance;
    GameObject* enemy = nearestOf(core->oponents, pos, enemyDistance);
    float toGoal = glm::length(Vec3(kTargetGoal.x, 0, kTargetGoal.z) - Vec3(pos.x, 0, pos.z));
    // Aim for the side of the goal away from the keeper, and edge away from a defender ahead.
    Vec3 aim = kTargetGoal;
    if (GameObject* keeper = core->GoalKeeper_Opponent.get()) aim.x = keeper->transform.position().x > 0 ? -1.0f : 1.0f;
    if (enemy && enemyDistance < 4 && toGoal > kShootRange)
      aim.x += (enemy->transform.position().x > pos.x ? -4.0f : 4.0f);
    steerTo(pos, aim);
    if (shootHold_ > 0 || toGoal < kShootRange) {
      if (++shootHold_ <= kShootHoldFrames) {
        in.setKey(shoot_, true);
      } else {
        in.setKey(shoot_, false);
        shootHold_ = 0;
        released_ = true;
      }
      return;
    }
    if (enemy && enemyDistance < kPressureRange && passCooldown_ == 0) {
      in.setKey(pass_, true);
      passCooldown_ = 40;
    }
    return;
  }
  // Without the ball: run at it, a little ahead of where it rolls, and tackle a carrier.
  shootHold_ = 0;
  releaseKey(in, shoot_);
  Vec3 lead = ballPos;
  if (Rigidbody* body = ball->body()) lead += body->velocity() * 0.25f;
  steerTo(pos, lead);
  GameObject* owner = ball->owner.get();
  bool enemyHasIt = owner && std::string_view(owner->tag) == "OponentTeam";
  if (enemyHasIt && glm::length(owner->transform.position() - pos) < kTackleRange && passCooldown_ == 0) {
    in.setKey(pass_, true);
    passCooldown_ = 60;
  }
}

}  // namespace fb

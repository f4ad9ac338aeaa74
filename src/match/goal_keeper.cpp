#include "match/goal_keeper.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal.h"
#include "match/player.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"

namespace fb {

namespace {

constexpr Vec3 kStandingCentre{0, 0.91f, 0};
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
// Below this the game is paused or behind a panel, not in slow motion.
constexpr float kFrozenTimeScale = 1e-3f;

bool isRightDive(GoalKeeper_State s) {
  return s == GoalKeeper_State::JUMP_RIGHT || s == GoalKeeper_State::JUMP_RIGHT_RASO;
}

bool isLowDive(GoalKeeper_State s) {
  return s == GoalKeeper_State::JUMP_LEFT_RASO || s == GoalKeeper_State::JUMP_RIGHT_RASO;
}

}  // namespace

GoalKeeper::Clip GoalKeeper::diveClip(GoalKeeper_State s) {
  switch (s) {
    case GoalKeeper_State::JUMP_LEFT: return Clip::ClearLeftUp;
    case GoalKeeper_State::JUMP_RIGHT: return Clip::ClearRightUp;
    case GoalKeeper_State::JUMP_LEFT_RASO: return Clip::ClearLeftDown;
    default: return Clip::ClearRightDown;
  }
}

void GoalKeeper::findAnimation() const { animation_ = gameObject().getComponent<Animation>(); }

bool GoalKeeper::isDive(GoalKeeper_State s) {
  return s == GoalKeeper_State::JUMP_LEFT || s == GoalKeeper_State::JUMP_RIGHT ||
         s == GoalKeeper_State::JUMP_LEFT_RASO || s == GoalKeeper_State::JUMP_RIGHT_RASO;
}

void GoalKeeper::onCreate() {
  for (Transform* child : transform().children())
    if (ParticleSystem* p = child->gameObject().getComponentInChildren<ParticleSystem>()) {
      smoke = p;
      break;
    }
  if (ParticleSystem* p = smoke.get()) p->Stop();
}

void GoalKeeper::onStart() {
  altura = transform().position().y;
  hand_bone = SearchHierarchyForBone(&transform(), "Bip001 R Hand");
  headTransform = SearchHierarchyForBone(&transform(), "Bip001 Head");
  if (CapsuleCollider* c = gameObject().getComponent<CapsuleCollider>()) {
    radiusCapsule = c->radius;
    capsuleCollider = c;
  }
  initial_Position = transform().position();
  state = GoalKeeper_State::RESTING;
  if (Animation* a = animation()) {
    if (ClipState* s = a->player().clip(clipId(Clip::Running))) s->setSpeed(1);
    for (Clip clip : {Clip::ClearRightUp, Clip::ClearLeftUp, Clip::ClearRightDown, Clip::ClearLeftDown}) {
      if (ClipState* s = a->player().clip(clipId(clip))) s->setSpeed(1);
      a->AddEvent(kClipNames[static_cast<std::size_t>(clip)], kHitGroundTime, "_eventHitGround");
    }
  }
  initialRotation = transform().rotation() * (headTransform ? headTransform->rotation() : Quat(1, 0, 0, 0));
  players.clear();
  oponents.clear();
  scene().findAllWithTag("PlayerTeam1", players);
  scene().findAllWithTag("OponentTeam", oponents);
  // The match scene may leave these unset: there is one ball and one controller per match.
  if (!Ball) Ball = scene().findObjectOfType<fb::Ball>();
  if (!coreGame) coreGame = scene().findObjectOfType<CoreGame>();
}

Transform* GoalKeeper::SearchHierarchyForBone(Transform* current, std::string_view name) {
  if (!current) return nullptr;
  if (current->gameObject().name == name) return current;
  for (Transform* child : current->children())
    if (Transform* found = SearchHierarchyForBone(child, name)) return found;
  return nullptr;
}

void GoalKeeper::_eventHitGround() {
  AudioSource* s = gameObject().getComponent<AudioSource>();
  if (!s) return;
  s->clip = hitGround;
  s->Play();
}

void GoalKeeper::SelectWalkOrPlay(float result) { play(result > 0.5f ? Clip::Running : Clip::Walk); }

void GoalKeeper::walkOrRun(AnimationPlayer* anim) {
  if (anim) anim->play(checkedId(currentAcceleration > 0.5f ? Clip::Running : Clip::Walk));
}

void GoalKeeper::TurnControlPlayer(Vec3 target) { transform().rotate(kUp, turnToward(target, false)); }

float GoalKeeper::turnToward(Vec3 target, bool worldIsLocal) {
  const Transform& self = transform();
  const Vec3 way = target - (worldIsLocal ? self.localPosition() : self.position());
  float a = angleBetween(way, self.forward()) * 0.25f;
  currentAcceleration *= 1.0f - std::clamp(a / 180.0f, 0.0f, 0.5f);
  float turn = a * currentDeltaTime() * 25.0f;
  // inverseTransformPoint(target).x: where the world pose is the local one and the scale is one,
  // it turns the way back by the inverse of the turn and divides by one, so the side is read from
  // the turned way alone.
  const float side = worldIsLocal && isOnes(self.localScale())
                         ? rotateVector(glm::inverse(self.localRotation()), way).x
                         : self.inverseTransformPoint(target).x;
  return side > 0 ? turn : -turn;
}

void GoalKeeper::turnAndRun(Vec3 target, float speed) {
  if (!worldIsLocal()) {
    TurnControlPlayer(target);
    return run(speed);
  }
  // rotate(kUp, degrees) and then run(speed) where the world pose is the local one: the turn
  // rotate writes, the step along its forward axis, the two written at once so that the children
  // and the physics are told of one move.
  Transform& self = transform();
  const Quat turned = normalizedTurn(self.localRotation() * angleAxis(turnToward(target, true), kUp));
  self.setLocalPose(self.localPosition() + forwardOf(turned) * (speed * currentDeltaTime() * currentAcceleration), turned);
  afterRun();
}

bool GoalKeeper::isDiving() const {
  // The player and its ids are checked once for the four questions.
  const AnimationPlayer* p = checkedPlayer();
  if (!p) return false;
  for (Clip clip : {Clip::ClearRightUp, Clip::ClearRightDown, Clip::ClearLeftUp, Clip::ClearLeftDown})
    if (p->isPlaying(checkedId(clip))) return true;
  return false;
}

Quat GoalKeeper::headAim(Vec3 toBall, Quat initialRotation) {
  static const Quat kRoll = angleAxis(-90.0f, kForward);
  // (lookRotation(toBall) * initialRotation) * kForward, carried by the look rotation's axes as
  // lookRotation builds them instead of through its quaternion.
  Vec3 forward = initialRotation * kForward;
  if (float length = glm::length(toBall); length > 1e-6f) {
    Vec3 f = toBall / length;
    Vec3 r = glm::cross(kUp, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);  // straight up or down
    r = glm::normalize(r);
    forward = r * forward.x + glm::cross(f, r) * forward.y + f * forward.z;
  }
  return levelLookRotation(forward) * kRoll;
}

Quat GoalKeeper::facing(Vec3 level) { return facing(level, glm::length(level)); }

Quat GoalKeeper::facing(Vec3 level, float length) {
  float c2, s2;
  halfAngles(level.z / length, level.x / length, c2, s2);
  return Quat(c2, 0, s2, 0);
}

float GoalKeeper::uprightYaw(Quat q) {
  // eulerFromQuat's operations on the same matrix, less the pitch and roll it throws away.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  float y = std::fabs(sx) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
  float degrees = glm::degrees(y);
  return degrees < 0 ? degrees + 360.0f : degrees;
}

// ---- per frame -----------------------------------------------------------------------------

void GoalKeeper::onFrame() {
  currentAcceleration = std::clamp(currentAcceleration - currentDeltaTime(), 0.0f, 1.0f);
  AnimationPlayer* anim = checkedPlayer();
  if (anim)
    if (ClipState* s = anim->clip(checkedId(Clip::Running))) s->setSpeed(currentAcceleration + 0.7f);
  fb::Ball* ball = Ball.get();
  if (!ball) return;
  switch (state) {
    case GoalKeeper_State::RESTING: stepResting(*ball, anim); break;
    case GoalKeeper_State::GO_ORIGIN_GOALKEEPER: stepGoOrigin(anim); break;
    case GoalKeeper_State::STOLE_BALL: stepStoleBall(*ball, anim); break;
    case GoalKeeper_State::GET_BALL: stepCatch(Clip::Save, 0.3f, true, GoalKeeper_State::PASS_HAND); break;
    case GoalKeeper_State::GET_BALL_DOWN: stepCatch(Clip::SaveDown, 0.3f, false, GoalKeeper_State::UP_WITH_BALL); break;
    case GoalKeeper_State::GET_BALL_UP: stepCatch(Clip::SaveUp, 0.1f, true, GoalKeeper_State::PASS_HAND); break;
    case GoalKeeper_State::UP_WITH_BALL: stepUpWithBall(); break;
    case GoalKeeper_State::PASS_HAND: stepPassHand(); break;
    case GoalKeeper_State::SAQUE_PUERTA: break;
    case GoalKeeper_State::JUMP_LEFT:
    case GoalKeeper_State::JUMP_RIGHT:
    case GoalKeeper_State::JUMP_LEFT_RASO:
    case GoalKeeper_State::JUMP_RIGHT_RASO: stepDive(); break;
  }
}

void GoalKeeper::stepResting(fb::Ball& ball, AnimationPlayer* anim) {
  stopSmoke();
  standCapsule();
  if (anim && !anim->isPlaying(checkedId(Clip::GuardRest))) anim->play(checkedId(Clip::GuardRest));
  Vec3 at = transform().position();
  Vec3 ballAt = ball.transform().position();
  // Faces the ball as seen at its own height (a look at the point level with it), or keeps
  // its rotation when standing on that point.
  Vec3 level(ballAt.x - at.x, 0, ballAt.z - at.z);
  if (float length = glm::length(level); length >= 1e-6f) transform().setRotation(facing(level, length));
  if (ball.localDistance(at) >= kRushRadius) return;
  GameObject* owner = ball.owner.get();
  bool enemyHolds = owner && ((owner->tag == "OponentTeam" && gameObject().tag == "GoalKeeper") ||
                              (owner->tag == "PlayerTeam1" && gameObject().tag == "GoalKeeper_Opponent"));
  if (owner && !enemyHolds) return;
  play(Clip::Rest);
  state = GoalKeeper_State::STOLE_BALL;
}

void GoalKeeper::stepGoOrigin(AnimationPlayer* anim) {
  if (Rigidbody* body = ballBody(); body && body->isKinematic()) body->setKinematic(false);
  setCapsuleCentre(kStandingCentre);
  walkOrRun(anim);
  Vec3 local = transform().inverseTransformPoint(initial_Position);
  if (isDiving()) {
    run(kReturnSpeed);
  } else {
    turnAndRun(initial_Position, kReturnSpeed);
  }
  if (glm::length(local) < kHomeRadius) state = GoalKeeper_State::RESTING;
}

void GoalKeeper::stepStoleBall(fb::Ball& ball, AnimationPlayer* anim) {
  setCapsuleCentre(kStandingCentre);
  walkOrRun(anim);
  Vec3 target = ball.transform().position();
  // Aim where a dribbler is going, further ahead the faster it runs.
  if (GameObject* owner = ball.owner.get())
    if (const Player* p = findComponent<Player>(*owner)) target += owner->transform.forward() * p->currentAcceleration;
  turnAndRun(target, rushSpeed());
}

float GoalKeeper::rushSpeed() const {
  const CoreGame* core = coreGame.get();
  switch (core ? core->difficulty : LevelOfDifficulty::MEDIUM) {
    case LevelOfDifficulty::EASY: return 2.0f;
    case LevelOfDifficulty::MEDIUM: return 3.0f;
    case LevelOfDifficulty::HARD: return 4.0f;
  }
  return 3.0f;
}

void GoalKeeper::stepCatch(Clip clip, float reach, bool kinematic, GoalKeeper_State next) {
  if (hand_bone) holdBall(hand_bone->position() + transform().forward() * reach, kinematic);
  if (!kinematic) Ball->owner = &gameObject();
  if (playing(clip)) return;
  if (next == GoalKeeper_State::UP_WITH_BALL) {
    play(Clip::RaiseBall);
    state = next;
    return;
  }
  beginThrow(1.0f, 2.0f);
}

void GoalKeeper::stepUpWithBall() {
  stopSmoke();
  if (playing(Clip::RaiseBall)) {
    Ball->owner = &gameObject();
    if (hand_bone) holdBall(hand_bone->position(), false);
    faceCentre();
    return;
  }
  if (hand_bone) holdBall(hand_bone->position() + transform().forward() * 0.3f, true);
  timeToSacar -= currentDeltaTime();
  if (timeToSacar < 0) beginThrow(2.0f, 3.0f);
}

void GoalKeeper::beginThrow(float holdMin, float holdMax) {
  timeToSacar = Engine::current().random.range(holdMin, holdMax);
  play(Clip::ThrowUp);
  state = GoalKeeper_State::PASS_HAND;
}

void GoalKeeper::stepPassHand() {
  faceCentre();
  Ball->owner = &gameObject();
  stopSmoke();
  const ClipState* clip = clipState(Clip::ThrowUp);
  float t = clip ? clip->normalizedTime() : 0.0f;
  Rigidbody* body = ballBody();
  bool held = body && body->isKinematic();
  if (t < kThrowRelease && held && hand_bone) holdBall(hand_bone->position(), true);
  if (t > kThrowRelease && held) release();
  if (playing(Clip::ThrowUp)) return;
  // A frame long enough to jump past the release point still throws, once.
  if (body && body->isKinematic()) release();
  Ball->owner.reset();
  state = GoalKeeper_State::GO_ORIGIN_GOALKEEPER;
}

void GoalKeeper::release() {
  Rigidbody* body = ballBody();
  if (!body) return;
  Vec3 d = SetPlayerToPassWithHand() - Ball->transform().position();
  body->setKinematic(false);
  float scale = throwMass > 0 ? body->mass / throwMass : 1.0f;
  // A continuous force added outside a step acts on the next step only.
  body->addForce(d * (kThrowGain * scale), ForceMode::Force);
}

void GoalKeeper::stepDive() {
  setCapsuleAxis(kAxisX);  // the body lies along its arms
  if (isLowDive(state)) setCapsuleCentre(Vec3(0));
  const Clip clip = diveClip(state);
  const ClipState* cs = clipState(clip);
  float t = cs ? cs->normalizedTime() : 1.0f;
  if (t < kDiveSlidePhase) {
    float side = isRightDive(state) ? 1.0f : -1.0f;
    transform().setPosition(transform().position() + transform().right() * (side * distanceToJump * currentDeltaTime()));
  } else {
    // Ends a slowed shot for the save; a paused game stays paused.
    float& scale = Engine::current().time.timeScale;
    if (scale > kFrozenTimeScale) scale = 1;
  }
  if (despeje) {
    Ball->owner = &gameObject();
    if (hand_bone) holdBall(hand_bone->position() + hand_bone->forward() * 0.2f, true);
  }
  if (playing(clip)) return;
  if (despeje) {
    beginThrow(1.0f, 2.0f);
  } else {
    play(Clip::Rest);
    state = GoalKeeper_State::STOLE_BALL;
  }
  setCapsuleAxis(kAxisY);
  despeje = false;
}

// ---- helpers -------------------------------------------------------------------------------

void GoalKeeper::run(float speed) {
  transform().setPosition(transform().position() + transform().forward() * (speed * currentDeltaTime() * currentAcceleration));
  afterRun();
}

void GoalKeeper::afterRun() {
  if (ParticleSystem* p = smoke.get(); p && !p->isPlaying()) p->Play();
  currentAcceleration += accelerationValue * currentDeltaTime();
}

void GoalKeeper::holdBall(Vec3 at, bool kinematic) {
  Rigidbody* body = ballBody();
  if (body && kinematic && !body->isKinematic()) body->setKinematic(true);
  Ball->transform().setPosition(at);
  if (hand_bone) Ball->transform().setRotation(hand_bone->rotation());
  // A dynamic ball in the hands would otherwise gather fall speed frame after frame.
  if (body && !body->isKinematic()) body->setVelocity(Vec3(0));
}

void GoalKeeper::faceCentre() {
  if (GameObject* centre = centro_campo.get()) {
    transform().lookAt(centre->transform.position());
  } else if (Goal* g = goal.get()) {
    transform().lookAt(transform().position() + g->transform().forward());
  }
}

// Only real changes are made: each one resizes the Bullet shape and drops its old contact points.
void GoalKeeper::setCapsuleAxis(int direction) {
  if (CapsuleCollider* c = capsuleCollider.get(); c && c->direction != direction) c->setDirection(direction);
}

void GoalKeeper::setCapsuleCentre(Vec3 centre) {
  if (CapsuleCollider* c = capsuleCollider.get(); c && c->center != centre) c->setCenter(centre);
}

void GoalKeeper::standCapsule() {
  CapsuleCollider* c = capsuleCollider.get();
  if (!c) return;
  if (c->direction != kAxisY) c->setDirection(kAxisY);
  if (c->center != kStandingCentre) c->setCenter(kStandingCentre);
}

void GoalKeeper::stopSmoke() {
  if (ParticleSystem* p = smoke.get(); p && p->isPlaying()) p->Stop();
}

void GoalKeeper::playKick() {
  if (AudioSource* s = gameObject().getComponent<AudioSource>()) s->PlayOneShot(kick);
}

Rigidbody* GoalKeeper::ballBody() const {
  const fb::Ball* b = Ball.get();
  return b ? b->body() : nullptr;
}

bool GoalKeeper::isBall(const Collision& c) const {
  const fb::Ball* b = Ball.get();
  return b && c.gameObject == &b->gameObject();
}

// ---- late step -----------------------------------------------------------------------------

// Below no parent, or one at the identity, the world pose is the local one exactly (that is how
// it is composed), so the late step reads and writes it without composing it first. Deeper in a
// hierarchy a transform with children is placed from the top of its chain instead, so only a
// keeper at most two below the top of the scene (as in the match) is read this way.
void GoalKeeper::lookAtParent(const Transform& p) const {
  const Transform* above = p.parent();
  parentIsIdentity_ = (!above || !above->parent()) && p.position() == Vec3(0) &&
                      p.rotation() == Quat(1, 0, 0, 0) && p.lossyScale() == Vec3(1);
  identityParent_ = &p;
  identityVersion_ = p.poseVersion();
}

void GoalKeeper::onLateFrame() {
  Transform& self = transform();
  const bool local = worldIsLocal();
  Vec3 at = local ? self.localPosition() : self.position();
  // The head's turn is only seen, so it waits for a picture.
  if (fb::Ball* b = headTransform && Engine::current().drawn() ? Ball.get() : nullptr) {
    Vec3 ball = b->transform().position();
    // In front of the keeper: ahead of the plane through it across its forward axis.
    if (glm::dot(ball - at, self.forward()) > 0)
      headTransform->setRotation(headAim(ball + kUp - headTransform->position(), initialRotation));
  }
  // A keeper already at its height is left where it is.
  if (!sameBits(at.y, altura)) self.setPosition({at.x, altura, at.z});
  const float yaw = uprightYaw(local ? self.localRotation() : self.rotation());
  if (!local || !standAtYaw(self, yaw)) self.setEulerAngles({0, yaw, 0});
}

// setEulerAngles({0, yaw, 0}) where the world pose is the local one: the turn about the vertical
// built from the half angle's sine and cosine, normalised as setRotation does, written as the
// local rotation. The yaws whose sine or cosine is zero or not finite are left to it.
bool GoalKeeper::standAtYaw(Transform& self, float yaw) {
  const float half = glm::radians(yaw) * 0.5f;
  // The sine and cosine of a finite angle are finite, of any other not: one test before them.
  if (!std::isfinite(half)) return false;
  const float s = std::sin(half), c = std::cos(half);
  if (s == 0 || c == 0) return false;
  // glm::normalize written out for a turn whose x and z are +0: its dot product's zero terms
  // add nothing, its length is never 0 here, and +0 times the positive inverse stays +0.
  const float inverse = 1.0f / std::sqrt(c * c + s * s);
  self.setLocalRotation(Quat(c * inverse, 0.0f, s * inverse, 0.0f));
  return true;
}

// ---- contacts ------------------------------------------------------------------------------

void GoalKeeper::onContactStart(const Collision& c) {
  if (!c.gameObject) return;
  const std::string& tag = c.gameObject->tag;
  if (tag == "PlayerTeam1" || tag == "OponentTeam") {
    if (c.contactCount > 0 && currentAcceleration > 0) {
      Vec3 n = c.contacts[0].normal;
      Vec3 centre = transform().position() + (capsuleCollider ? capsuleCollider->center : Vec3(0));
      Vec3 point = c.contacts[0].point;
      float dist = glm::length(Vec2(point.x - centre.x, point.z - centre.z));
      transform().setPosition(transform().position() + Vec3(n.x, 0, n.z) * (radiusCapsule - dist + 0.05f));
    }
    currentAcceleration = 0;
    return;
  }
  if (!isBall(c)) return;
  Rigidbody* body = ballBody();
  bool holding = state == GoalKeeper_State::STOLE_BALL || state == GoalKeeper_State::UP_WITH_BALL ||
                 state == GoalKeeper_State::PASS_HAND;
  if (body && !body->isKinematic() && !holding && glm::length(c.relativeVelocity) > 2.0f) playKick();
}

void GoalKeeper::onContactStay(const Collision& c) {
  CoreGame* core = coreGame.get();
  if (!core || core->state != InGameState::PLAYING || !isBall(c)) return;
  core->lastTouched = &gameObject();
  if (state == GoalKeeper_State::RESTING || state == GoalKeeper_State::GO_ORIGIN_GOALKEEPER ||
      state == GoalKeeper_State::STOLE_BALL) {
    playKick();
    float h = transform().inverseTransformPoint(Ball->transform().position()).y;
    // The bands overlap on purpose: a ball between 0.34 and 0.35 ends as a middle catch.
    if (h < 0.35f) {
      Ball->owner = &gameObject();
      play(Clip::SaveDown);
      state = GoalKeeper_State::GET_BALL_DOWN;
    }
    if (h > 0.34f && h < 1.3f) {
      Ball->owner = &gameObject();
      play(Clip::Save);
      state = GoalKeeper_State::GET_BALL;
    }
    if (h > 1.3f) {
      Ball->owner = &gameObject();
      play(Clip::SaveUp);
      state = GoalKeeper_State::GET_BALL_UP;
    }
  }
  if (isDive(state) && !despeje) despeje = true;
}

// ---- the hand throw ------------------------------------------------------------------------

Vec3 GoalKeeper::SetPlayerToPassWithHand() {
  const std::vector<GameObject*>& mates = isHomeKeeper() ? players : oponents;
  GameObject* receiver = SearchPlayerNearBall(mates);
  if (!receiver && !mates.empty()) receiver = mates.front();
  // Nobody to throw to (a side without outfield players): out toward the pitch.
  if (!receiver) return transform().position() + transform().forward() * 10.0f;
  if (Player* p = receiver->getComponent<Player>()) p->SetState(Player_State::WAITING_FOR_PASS);
  return receiver->transform.position();
}

GameObject* GoalKeeper::SearchPlayerNearBall(const std::vector<GameObject*>& arrayPlayers) const {
  const fb::Ball* b = Ball.get();
  if (!b) return nullptr;
  GameObject* best = nullptr;
  float bestDistance = 1000.0f;
  for (GameObject* o : arrayPlayers) {
    const Player* p = o ? findComponent<Player>(*o) : nullptr;
    if (!p || p->temporallyUnselectable) continue;
    Vec3 at = o->transform.position();
    float d = b->localDistance(at);
    if (d < bestDistance && transform().inverseTransformPoint(at).z > 2.0f) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

void registerGoalKeeper() {
  registerType<GoalKeeper>("GoalKeeper")
      .field("hitGround", &GoalKeeper::hitGround)
      .field("kick", &GoalKeeper::kick)
      .field("accelerationValue", &GoalKeeper::accelerationValue)
      .enumField("state", &GoalKeeper::state, kGoalKeeperStateNames)
      .field("despeje", &GoalKeeper::despeje)
      .field("goal", &GoalKeeper::goal)
      .field("centro_campo", &GoalKeeper::centro_campo)
      .field("Ball", &GoalKeeper::Ball)
      .field("initial_Position", &GoalKeeper::initial_Position)
      .field("timeToSacar", &GoalKeeper::timeToSacar)
      .field("currentAcceleration", &GoalKeeper::currentAcceleration)
      .field("radiusCapsule", &GoalKeeper::radiusCapsule)
      .field("coreGame", &GoalKeeper::coreGame)
      .field("altura", &GoalKeeper::altura)
      .field("distanceToJump", &GoalKeeper::distanceToJump)
      .field("throwMass", &GoalKeeper::throwMass)
      .op("_eventHitGround", &GoalKeeper::_eventHitGround)
      .op("SelectWalkOrPlay", &GoalKeeper::SelectWalkOrPlay);
}

}  // namespace fb

#include "match/player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"

namespace fb {

namespace {

constexpr float kHomeRunFactor = 5.5f;     // running home or to the leash point
constexpr float kControlledFactor = 6.0f;  // the user's player
constexpr float kCarrySlowdown = 0.7f;     // running with the ball at the feet
constexpr float kWaitTurnRate = 180.0f;    // degrees per second, turning toward an incoming ball

struct ClipSpeed {
  const char* clip;
  float speed;
};
constexpr ClipSpeed kClipSpeeds[] = {
    {"rest", 1.0f},
    {"running", 1.2f},
    {"pass", 2.0f},
    {"shoot", 1.5f},
    {"shoot2", 3.0f},
    {"tackle", 2.0f},
    {"start-run", 1.0f},
    {"arranque_balon", 1.0f},
    {"retroceder_bucle", 1.5f},
    {"change-direction", 1.3f},
};

struct ClipEvent {
  const char* clip;
  float time;
  const char* handler;
};
constexpr ClipEvent kKickEvents[] = {
    {"pass", 0.5f, "_eventPass"},
    {"shoot", 0.4f, "_eventShoot"},
    {"shoot2", 1.3f, "_eventShoot"},
    {"tackle", 0.5f, "_eventTackle"},
};

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// x == 0 && y == 0 in one integer test: only +0 and -0 equal zero, and they differ in the
// sign bit alone, which the shift drops.
bool bothZero(float x, float y) {
  std::uint32_t a, b;
  std::memcpy(&a, &x, sizeof a);
  std::memcpy(&b, &y, sizeof b);
  return ((a | b) << 1) == 0;
}

// a == b for the tags of two objects. The sides' tags are 8 to 16 characters long, which two
// loads of 8 (overlapping when shorter than 16) cover, where the string's == made a call to
// compare the characters every late step of a side in possession.
bool sameTag(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

}  // namespace

bool BodyFrame::worldIsLocal(const Transform& t) {
  const Transform* p = t.parent();
  if (!p) return true;
  if (p->parent()) return false;
  // Plain float compares: glm's == on vectors goes through |b - a| <= 0 for each component.
  const Vec3 at = p->localPosition(), scale = p->localScale();
  const Quat q = p->localRotation();
  return at.x == 0 && at.y == 0 && at.z == 0 && q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0 && scale.x == 1 &&
         scale.y == 1 && scale.z == 1;
}

namespace {

bool unitScale(const Transform& t) { return isOnes(t.localScale()); }


}  // namespace

// ---- the body's frame ----

Vec3 BodyFrame::toLocal(Vec3 world) const {
  return direct ? glm::inverse(turn) * (world - at) : body->inverseTransformPoint(world);
}

float BodyFrame::depth(Vec3 world) const {
  if (!direct) return body->inverseTransformPoint(world).z;
  return glm::dot(forward(), world - at);
}

Vec3 BodyFrame::toWorld(Vec3 local) const { return direct ? turn * local + at : body->transformPoint(local); }

// ---- lifecycle ----

void Player::onCreate() {
  coreGame = scene().findObjectOfType<CoreGame>();
  Ball = scene().findObjectOfType<fb::Ball>();
  if (Animation* a = animation()) a->Stop();
  temporallyUnselectable = false;
  smoke = gameObject().getComponentInChildren<ParticleSystem>();
  if (ParticleSystem* s = smoke.get()) s->Stop();
  if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) originalCapsuleHeight = capsule->height;
}

void Player::onStart() {
  core = scene().find("InGame");
  if (GameObject* keeper = scene().findWithTag("GoalKeeper_Opponent"))
    goalKeeperOponent = keeper->getComponent<GoalKeeper>();
  speedOfOponentAttack = speedOfOponent = 0;
  if (CoreGame* c = controller()) switch (c->difficulty) {
      case LevelOfDifficulty::EASY:
        speedOfOponentAttack = 2.0f, speedOfOponent = 2.0f;
        break;
      case LevelOfDifficulty::MEDIUM:
        speedOfOponentAttack = 5.0f, speedOfOponent = 4.5f;
        break;
      case LevelOfDifficulty::HARD:
        speedOfOponentAttack = 6.0f, speedOfOponent = 5.5f;
        break;
    }
  // Selectability follows the countdown from the very first frame, whichever of the ball and
  // the players steps first in it.
  temporallyUnselectable = timeToBeSelectable >= 0;
  randomDistanceToShoot = currentRandom().range(7.0f, 10.0f);
  altura = transform().position().y;
  Transform* head = SearchHierarchyForBone(&transform(), "Bip001 Head");
  headTransform = head ? &head->gameObject() : nullptr;
  if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) {
    capsuleCollider = capsule;
    radiusCapsule = capsule->radius;
  }
  players.clear();
  oponents.clear();
  scene().findAllWithTag("PlayerTeam1", players);
  scene().findAllWithTag("OponentTeam", oponents);
  if (isHuman() || isComputer()) initialPosition = originalPosition = transform().position();
  if (Animation* a = animation()) {
    for (const ClipSpeed& s : kClipSpeeds)
      if (ClipState* c = a->player().clip(s.clip)) c->setSpeed(s.speed);
    for (const ClipEvent& e : kKickEvents) a->player().addEvent(e.clip, e.time, e.handler);
    a->player().play(clipId(Clip::Rest));
  }
  // The head's rest turn relative to the body, so the look rule keeps the rig's own bone axes
  // whatever way the player faces at kick-off.
  if (head) initialRotation = glm::inverse(transform().rotation()) * head->rotation();
}

Transform* Player::SearchHierarchyForBone(Transform* current, const std::string& name) {
  if (!current) return nullptr;
  if (current->gameObject().name == name) return current;
  for (Transform* child : current->children())
    if (Transform* found = SearchHierarchyForBone(child, name)) return found;
  return nullptr;
}

CoreGame* Player::controller() const {
  if (CoreGame* c = coreGame.get()) return c;
  return CoreGame::Instance.get();
}

fb::Ball* Player::ball() const { return Ball.get(); }

Animation* Player::findAnimation() const { return animation_ = gameObject().getComponent<Animation>(); }

bool Player::holdsBall() const {
  const fb::Ball* b = ball();
  return b && b->owner.get() == &gameObject();
}

void Player::setCapsuleHeight(float h) {
  CapsuleCollider* capsule = capsuleCollider.get();
  if (capsule && capsule->height != h) capsule->setHeight(h);
}

[[gnu::always_inline]] inline void Player::restoreCapsuleHeight() {
  CapsuleCollider* capsule = capsuleCollider.get();
  if (capsule && capsule->height != originalCapsuleHeight) capsule->setHeight(originalCapsuleHeight);
}

// ---- per frame ----

void Player::onFrame() {
  if (endOfMatch()) return;
  float dt = currentDeltaTime();
  currentAcceleration = std::clamp(currentAcceleration - dt, 0.0f, 1.0f);
  if (Animation* a = animation())
    if (ClipState* run = clipState(a->player(), Clip::Running)) run->setSpeed(currentAcceleration + 0.7f);
  if (currentAcceleration < 0.1f) stamina += 0.09f * dt;
  stamina = std::clamp(stamina, 0.3f, 1.0f);
  stepState();
  timeToBeSelectable -= dt;
  temporallyUnselectable = timeToBeSelectable >= 0;
}

[[gnu::always_inline]] inline bool Player::endOfMatch() {
  GameObject* coreObject = core.get();
  CoreGame* c = coreObject ? findComponent<CoreGame>(*coreObject) : controller();
  if (!c || !c->end) return false;
  fullTime(*c);
  return true;
}

void Player::fullTime(const CoreGame& c) {
  bool won = (isHuman() && c.score_local > c.score_visiting) || (isComputer() && c.score_visiting > c.score_local);
  if (won) celebrate(Clip::Win);
}

[[gnu::always_inline]] inline void Player::stepState() {
  fb::Ball* b = ball();
  switch (state) {
    case Player_State::PREPARE_TO_KICK_OFF:
      if (b) faceLevel(b->transform().position());
      break;
    case Player_State::PASSING:
      smokeOff();
      if (!isPlaying(Clip::Pass)) {
        if (b) b->owner.reset();
        state = Player_State::MOVE_AUTOMATIC;
      }
      break;
    case Player_State::SHOOTING:
      smokeOff();
      if (!isPlaying(Clip::Shoot) && !isPlaying(Clip::Shoot2)) {
        if (b) b->timeShootButtonPressed = 0;
        state = Player_State::MOVE_AUTOMATIC;
        restoreCapsuleHeight();
      }
      break;
    case Player_State::CELEBRATION:
      celebrate(Clip::Win);
      break;
    case Player_State::SAD:
      celebrate(Clip::Lose);
      break;
    case Player_State::CONTROLLING:
      if (isHuman()) Case_Controlling(b);
      break;
    case Player_State::MOVE_AUTOMATIC:
      moveAutomatic(b);
      break;
    case Player_State::STOLE_BALL:
      stealBall(b);
      break;
    case Player_State::OPONENT_ATTACK:
      Case_Oponent_Attack();
      break;
    case Player_State::TACKLE:
      slide();
      break;
    case Player_State::WAITING_FOR_PASS:
      waitForPass();
      break;
    default:
      break;  // states no rule enters
  }
}

void Player::faceLevel(Vec3 at) {
  Transform& t = transform();
  at.y = t.position().y;
  // lookAt's turn depends on the point, the body's position and its parent's pose alone, so
  // while the point is the same and the body's pose version says nothing moved since the last
  // look, the turn it would set is the one it set then.
  if (facedValid_ && t.poseVersion() == facedVersion_ && sameBits(at, facedAt_)) return;
  t.lookAt(at);
  (void)t.position();  // read clean: only then does the next change show in the version
  facedAt_ = at;
  facedVersion_ = t.poseVersion();
  facedValid_ = true;
}

void Player::celebrate(Clip clip) {
  smokeOff();
  play(clip);
}

// ---- movement helpers ----

void Player::accelerate() { currentAcceleration += accelerationValue * currentDeltaTime(); }

void Player::runStep(const BodyFrame& f, float factor, float speed) {
  f.moveBodyTo(transform(), f.at + f.forward() * (factor * currentDeltaTime() * stamina * speed * currentAcceleration));
}

void Player::runStepTurned(const BodyFrame& f, float factor, float speed) {
  f.moveTurnedBodyTo(transform(), f.at + f.forward() * (factor * currentDeltaTime() * stamina * speed * currentAcceleration));
}

void Player::glideStep(const BodyFrame& f) {
  actualVelocityPlayer = f.forward() * (2.0f * currentDeltaTime() * Speed * currentAcceleration);
  f.moveBodyTo(transform(), f.at + actualVelocityPlayer);
}

[[gnu::always_inline]] inline void Player::smokeOn() {
  ParticleSystem* s = smoke.get();
  if (s && !s->isPlaying()) s->Play();
}

void Player::smokeOff() {
  if (ParticleSystem* s = smoke.get()) s->Stop();
}

ClipId Player::clipId(Clip c) const {
  const Animation* a = animation();
  return a ? clipIds_(a->player(), static_cast<std::size_t>(c)) : kNoClip;
}

void Player::play(Clip clip) {
  if (Animation* a = animation()) a->player().play(clipId(a->player(), clip));
}

void Player::startCrossFade(AnimationPlayer& player, Clip clip) { player.crossFade(clipId(player, clip)); }

void Player::findClipStates(AnimationPlayer& player) const {
  statesOf_ = &player;
  statesAt_ = player.clips().data();
  statesEnd_ = std::to_address(player.clips().end());
  for (std::size_t i = 0; i < clipStates_.size(); ++i)
    clipStates_[i] = player.clip(clipId(player, static_cast<Clip>(i)));
}

void Player::playSound(const std::string& clip) {
  if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(clip, 1.0f);
}

bool Player::bodyWorldIsLocalAgain(const Transform* p) const {
  // Read so that the parent is clean: only then does its next change show in its version.
  (void)p->position();
  restParent_ = p;
  restParentVersion_ = p->poseVersion();
  restParentAtRest_ = BodyFrame::worldIsLocal(transform());
  return restParentAtRest_;
}

BodyFrame Player::TurnControlPlayer(Vec3 target) { return TurnControlPlayer(body(), target); }

BodyFrame Player::TurnControlPlayer(const BodyFrame& f, Vec3 target, bool holdTurn) {
  const Vec3 toTarget = target - f.at;
  return turnToward(f, target, toTarget, glm::length(toTarget), holdTurn);
}

[[gnu::always_inline]] inline BodyFrame Player::turnToward(const BodyFrame& f, Vec3 target, Vec3 toTarget, float reach,
                                                           bool holdTurn) {
  // The side and the frame's step are found before the angle, so that hardly anything is held
  // across the arc cosine's call.
  // f.side(target), the way to the target being at hand.
  const bool toTheRight = (f.direct ? glm::dot(f.right(), toTarget) : f.toLocal(target).x) > 0;
  const float dt = currentDeltaTime();
  // angleBetween(f.forward(), toTarget), the second length being known.
  const Vec3 facing = f.forward();
  // glm::length written out: inlined here, the compiler kept it out of line.
  const float d = std::sqrt(glm::dot(facing, facing)) * reach;
  const float angle =
      d < 1e-12f ? 0.0f : glm::degrees(std::acos(std::clamp(glm::dot(facing, toTarget) / d, -1.0f, 1.0f)));
  float a = 0.25f * angle;
  // Sharp turns cost speed: up to a quarter of it for a point straight behind.
  currentAcceleration *= 1.0f - std::clamp(a / 180.0f, 0.0f, 0.5f);
  float turn = a * dt * 15.0f;
  if (holdTurn && f.local) return f.turnedTo(BodyFrame::yawed(transform(), toTheRight ? turn : -turn));
  return f.turnedTo(BodyFrame::yaw(transform(), toTheRight ? turn : -turn));
}

void Player::SelectWalkOrPlay(float a) {
  if (a > 0.5f) {
    crossFade(stamina < 0.5f ? Clip::RunTired : Clip::Running);
  } else {
    crossFade(Clip::Walk);
  }
}

void Player::Reposo() { crossFade(stamina < 0.6f ? Clip::Tired : Clip::Rest); }

void Player::PlayerComeBack(const BodyFrame& f) {
  accelerate();
  // The clip does not read the pose: the turn is written with the move.
  const BodyFrame turned = TurnControlPlayer(f, initialPosition, true);
  play(Clip::Running);
  runStepTurned(turned, kHomeRunFactor, Speed);
}

[[gnu::always_inline]] inline void Player::MoveInsideLimits(const BodyFrame& f, Vec3 toBall, float distanceToBall) {
  // Within 5 of the ball a player holds its ground rather than crowd the ball, and the leash
  // point is not needed. With a unit scale the way to the leash point is as long in the body's
  // frame as in the world's, and the point need not go into the body's frame and back.
  bool hold = distanceToBall <= 5.0f;
  Vec3 target{0};
  Vec3 toTarget{0};
  float reach = 0;
  if (!hold) {
    // normalizedOrZero(toBall), its length being known.
    Vec3 towardBall = distanceToBall > 1e-6f ? toBall / distanceToBall : Vec3(0);
    Vec3 leash = initialPosition + maxDistanceFromPosition * towardBall;
    target = leash;
    if (f.direct) {
      toTarget = leash - f.at;
      // glm::length, written out: the compiler kept it out of line here.
      reach = std::sqrt(glm::dot(toTarget, toTarget));
      hold = reach < 1.5f;
    } else {
      Vec3 offset = f.toLocal(leash);
      hold = glm::length(offset) < 1.5f;
      target = f.toWorld(offset);
      toTarget = target - f.at;
      reach = glm::length(toTarget);
    }
  }
  if (hold) {
    if (currentAcceleration > 0) {
      glideStep(f);
      SelectWalkOrPlay(currentAcceleration);
    } else {
      Reposo();
      smokeOff();
    }
    return;
  }
  // Neither the smoke nor the clips move the body or read its pose: the turned frame holds for
  // the run, which writes the turn with the move.
  const BodyFrame turned = turnToward(f, target, toTarget, reach, true);
  smokeOn();
  accelerate();
  SelectWalkOrPlay(currentAcceleration);
  runStepTurned(turned, kHomeRunFactor, Speed);
}

// ---- states ----

void Player::Case_Controlling(fb::Ball* b) {
  if (!b) return;
  if (b->inputPlayer.get() != &gameObject()) {
    state = Player_State::MOVE_AUTOMATIC;
    return;
  }
  // Nothing here gives the ball away or takes it: who holds it is asked once.
  const bool holds = b->owner.get() == &gameObject();
  float h = b->fHorizontal, v = b->fVertical;
  if (h == 0 && v == 0) {
    if (currentAcceleration > 0) {
      glideStep(body());
      SelectWalkOrPlay(currentAcceleration);
    } else {
      Reposo();
      smokeOff();
    }
  } else {
    smokeOn();
    currentAcceleration += std::sqrt(h * h + v * v) * accelerationValue * currentDeltaTime();
    Vec3 right = kRight, forward = kForward;
    if (CoreGame* c = controller()) {
      right = c->transform().right();
      forward = c->transform().forward();
    }
    const BodyFrame f = body();
    // As in MoveInsideLimits, the clips leave the pose alone and the turn goes with the move.
    const BodyFrame turned = TurnControlPlayer(f, f.at + flat(right) * h + flat(forward) * v, true);
    SelectWalkOrPlay(currentAcceleration);
    float speed = holds ? Speed * kCarrySlowdown : Speed;
    actualVelocityPlayer =
        turned.forward() * (kControlledFactor * currentDeltaTime() * stamina * speed * currentAcceleration);
    turned.moveTurnedBodyTo(transform(), turned.at + actualVelocityPlayer);
  }
  if (b->bPassButton && holds) {
    b->timeShootButtonPressed = 0;
    play(Clip::Pass);
    timeToBeSelectable = 2.0f;
    state = Player_State::PASSING;
    b->pressiPhonePassButton = false;
  }
  if (b->pressiPhoneShootButtonEnded && holds && b->playerPressing() == &gameObject()) {
    play(barPosition > 32 ? Clip::Shoot2 : Clip::Shoot);
    timeToBeSelectable = 2.0f;
    state = Player_State::SHOOTING;
    b->pressiPhoneShootButtonEnded = false;
  }
  if (b->bPassButton && !holds) {
    playSound(skid);
    play(Clip::Tackle);
    state = Player_State::TACKLE;
    b->pressiPhonePassButton = false;
  }
}

void Player::moveAutomatic(fb::Ball* b) {
  timeToWaitStole = 0;
  const BodyFrame f = body();
  if (glm::length(f.at - initialPosition) > maxDistanceFromPosition) {
    PlayerComeBack(f);
  } else if (b) {
    // The way to the ball is as long as the way back from it, bit for bit: a - b is -(b - a)
    // exactly, and the squares match.
    const Vec3 toBall = b->transform().position() - f.at;
    // glm::length written out, as in MoveInsideLimits: the compiler kept it out of line here.
    MoveInsideLimits(f, toBall, std::sqrt(glm::dot(toBall, toBall)));
  }
}

void Player::stealBall(fb::Ball* b) {
  if (!b) return;
  Transform& t = transform();
  // Nothing before the turn moves the body (a new capsule height rebuilds only its collider).
  const BodyFrame f = body();
  const Vec3 at = f.at;
  Vec3 rounded{std::nearbyint(at.x), at.y, std::nearbyint(at.z)};
  // Without a keeper to defend there is no goal side to cut off: the presser goes at the carrier.
  if (GoalKeeper* keeper = goalKeeperOponent.get()) dirGeneral = normalizedOrZero(keeper->initial_Position - at);
  accelerate();
  restoreCapsuleHeight();
  GameObject* holder = b->owner.get();
  bool humanHolds = holder && std::string_view(holder->tag) == "PlayerTeam1";
  Vec3 ballAt = b->transform().position();
  Vec3 aim = humanHolds ? holder->transform.position() + 4.0f * dirGeneral : ballAt;
  if (timeToWaitStole > periodTimeToWaitStole) aim = ballAt;
  bool move = true;
  if (distance(rounded, aim) > 1.0f) {
    smokeOn();
  } else {
    // Goal side of the carrier: hold off and get the breath back before going in.
    smokeOff();
    timeToWaitStole += currentDeltaTime();
    if (humanHolds) {
      currentAcceleration = 0;
      stamina += currentDeltaTime();
      play(Clip::Alert);
    }
    move = !holder;
  }
  if (move) {
    const BodyFrame turned = TurnControlPlayer(f, aim, true);
    SelectWalkOrPlay(currentAcceleration);
    runStepTurned(turned, speedOfOponent, Speed);
  }
  if (!humanHolds || holder == &gameObject()) return;
  Vec3 local = t.inverseTransformPoint(ballAt);
  bool inReach = local.z > 0 && local.z < 1.0f && local.x > -2.0f && local.x < 2.0f && glm::length(local) < 1.0f;
  if (inReach && currentRandom().range(0, 3) == 2) {
    timeToWaitStole = 0;
    play(Clip::Tackle);
    playSound(skid);
    state = Player_State::TACKLE;
  }
}

bool Player::SomeoneInFront() const {
  const Transform& t = transform();
  for (GameObject* o : oponents)
    if (o != &gameObject() && o->activeInHierarchy() && t.inverseTransformPoint(o->transform.position()).z > 0)
      return true;
  return false;
}

void Player::Case_Oponent_Attack() {
  smokeOn();
  accelerate();
  SelectWalkOrPlay(currentAcceleration);
  GameObject* goal = goalPosition.get();
  const BodyFrame turned = goal ? TurnControlPlayer(goal->transform.position()) : body();
  runStep(turned, speedOfOponentAttack, holdsBall() ? Speed * kCarrySlowdown : Speed);
  timeToPass -= currentDeltaTime();
  if (timeToPass < 0) {
    timeToPass = currentRandom().range(1.0f, 3.0f);
    if (SomeoneInFront()) {
      play(Clip::Pass);
      timeToBeSelectable = 2.0f;
      state = Player_State::PASSING;
    }
  }
  if (!goal) return;
  Transform& t = transform();
  Vec3 at = t.position();
  Vec3 target = goal->transform.position();
  float depth = goal->transform.inverseTransformPoint(at).z;  // distance out from the goal line
  if (depth < 1.0f) {
    timeToPass = currentRandom().range(1.0f, 3.0f);
    play(Clip::Pass);
    timeToBeSelectable = 1.0f;
    SetState(Player_State::PASSING);
  }
  bool facing = angleBetween(t.forward(), target - at) < 20.0f && t.inverseTransformPoint(target).z > 0;
  if (facing && distance(at, target) < randomDistanceToShoot && depth > 4.0f) {
    // Selectability follows the countdown from the very first frame, whichever of the ball and
    // the players steps first in it.
    temporallyUnselectable = timeToBeSelectable >= 0;
    randomDistanceToShoot = currentRandom().range(7.0f, 10.0f);
    state = Player_State::SHOOTING;
    play(randomDistanceToShoot > 8.0f ? Clip::Shoot2 : Clip::Shoot);
    timeToBeSelectable = 1.0f;
    temporallyUnselectable = true;
  }
}

void Player::slide() {
  smokeOn();
  Animation* a = animation();
  ClipState* clip = a ? clipState(a->player(), Clip::Tackle) : nullptr;
  if (clip && clip->enabled()) {
    Transform& t = transform();
    float push = std::clamp(currentAcceleration, 0.5f, 1.0f) * 10.0f * currentDeltaTime() * (1.0f - clip->normalizedTime());
    t.setPosition(t.position() + t.forward() * push);
    if (isComputer()) stamina -= 0.2f * currentDeltaTime();
    return;
  }
  if (fb::Ball* b = ball()) b->owner.reset();
  restoreCapsuleHeight();
  Reposo();
  temporallyUnselectable = false;
  state = isHuman() ? Player_State::MOVE_AUTOMATIC : Player_State::STOLE_BALL;
}

void Player::waitForPass() {
  smokeOff();
  timeToFinishWaitForPass -= currentDeltaTime();
  if (timeToFinishWaitForPass < 0) {
    state = Player_State::MOVE_AUTOMATIC;
    timeToFinishWaitForPass = periodTimeToFinishWaitForPass;
  }
  if (fb::Ball* b = ball()) {
    Transform& t = transform();
    Vec3 ballAt = b->transform().position();
    float remaining = std::fabs(signedAngleY(flat(t.forward()), flat(ballAt - t.position())));
    // At most what is left to turn, so a player facing the ball stands still instead of wobbling.
    float turn = std::min(kWaitTurnRate * currentDeltaTime(), remaining);
    t.rotate(Vec3(0, t.inverseTransformPoint(ballAt).x > 0 ? turn : -turn, 0), Space::Self);
  }
  play(Clip::Rest);
}

// ---- after every frame's steps ----

void Player::onLateFrame() {
  // The cheap test first: a human player is an attacker from its first late step on.
  if (type != TypePlayer::ATTACKER && isHuman()) type = TypePlayer::ATTACKER;
  fb::Ball* b = ball();
  // Nothing in the late step takes the ball from its holder.
  GameObject* holder = b ? b->owner.get() : nullptr;
  followPossession(holder);
  // Neither following possession nor turning the head moves the body. The head's turn is only
  // seen, so it waits for a picture; without one only the body's height and turn are read.
  Transform& t = transform();
  const bool local = bodyWorldIsLocal();
  if (Engine::current().drawn()) lookAtBall(BodyFrame::of(t, local), b);
  const Vec3 at = BodyFrame::positionOf(t, local);
  const Quat q = local ? t.localRotation() : t.rotation();
  if (at.y != altura) BodyFrame::moveTo(t, {at.x, altura, at.z}, local);
  if (holder == &gameObject()) measureShot(*b);
  // A turn about the vertical alone (the usual case: players only ever yaw) has zero pitch and
  // roll exactly, so its angles need not be worked out to know nothing is to be levelled.
  if (bothZero(q.x, q.z)) return;
  Vec3 e = eulerFromQuat(q);
  if (e.x != 0 || e.z != 0) t.setEulerAngles({0, e.y, 0});
}

[[gnu::always_inline]] inline void Player::followPossession(GameObject* holder) {
  if (holder != &gameObject()) restoreCapsuleHeight();
  if (!holder || !sameTag(holder->tag, gameObject().tag)) {
    initialPosition = originalPosition;
    return;
  }
  // A tired side stops pushing up behind its carrier.
  if (stamina <= 0.6f) return;
  float ahead = type == TypePlayer::ATTACKER ? 5.0f : type == TypePlayer::MIDDLER ? 2.0f : -2.0f;
  initialPosition.z = holder->transform.position().z + holder->transform.forward().z * ahead;
}

void Player::lookAtBall(const BodyFrame& f, fb::Ball* b) {
  GameObject* head = headTransform.get();
  if (!b || !head || state == Player_State::STOLE_BALL) return;
  Vec3 ballAt = b->transform().position();
  if (f.depth(ballAt) <= 1.0f) return;
  Transform& h = head->transform;
  if (!f.direct || !headRigPlain(h)) {
    h.setRotation(lookRotation(ballAt + Vec3(0, 1, 0) - h.position()) * initialRotation);
    return;
  }
  // The same world turn, set through the parent's turn known as the body's times the bones'
  // between, instead of the head's and its parent's world poses walked up the skeleton.
  Vec3 headAt = f.at + f.turn * rig_.offset;
  Quat look = levelLookRotation(ballAt + Vec3(0, 1, 0) - headAt) * initialRotation;
  Quat local = glm::conjugate(f.turn) * look;
  h.setLocalRotation(glm::normalize(rig_.unturned ? local : rig_.parentInverse * local));
}

bool Player::headRigPlain(const Transform& head) const {
  HeadRig& r = rig_;
  const Transform* body = &transform();
  bool unchanged = r.head == &head && sameBits(r.headAt, head.localPosition());
  std::size_t n = 0;
  for (const Transform* t = head.parent(); t != body; t = t->parent(), ++n) {
    if (!t || n == HeadRig::kMaxBones) {
      r.head = nullptr;
      return false;
    }
    const HeadRig::Bone& bone = r.bones[n];
    unchanged = unchanged && bone.t == t && sameBits(bone.position, t->localPosition()) &&
                sameBits(bone.rotation, t->localRotation()) && sameBits(bone.scale, t->localScale());
  }
  if (unchanged && n == r.count) return r.plain;
  r.head = &head;
  r.headAt = head.localPosition();
  r.count = n;
  r.plain = true;
  Vec3 p = r.headAt;
  Quat q(1, 0, 0, 0);
  n = 0;
  // Carried up as the transform carries points and multiplies turns, bone by bone.
  for (const Transform* t = head.parent(); t != body; t = t->parent(), ++n) {
    r.bones[n] = {t, t->localPosition(), t->localRotation(), t->localScale()};
    if (!unitScale(*t)) r.plain = false;
    p = t->localRotation() * p + t->localPosition();
    q = t->localRotation() * q;
  }
  r.offset = p;
  r.parentInverse = glm::inverse(q);
  r.unturned = q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0;
  return r.plain;
}

}  // namespace fb

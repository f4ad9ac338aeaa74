// What a player does to the ball: the pass, shot and tackle kicks at their clips' events,
// taking the ball on contact, ending a pass in flight at the first touch, keeping clear of
// scenery and other players, and the shot-power and stamina bars over the controlled player.
#include <algorithm>
#include <cmath>
#include <limits>

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"

namespace fb {

namespace {

constexpr float kLowBall = 0.55f;  // below this local height a touch takes the ball
constexpr float kPowerBarPixelsPerSecond = 128.0f;
constexpr int kPowerBarMax = 63;
constexpr Color kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1}, kRed{1, 0, 0, 1};

bool isBall(const GameObject* o) { return o && std::string_view(o->tag) == "Ball"; }

// A torque whose components are drawn one after the other, so seeded runs repeat exactly.
Vec3 randomTorque(float limit) {
  float x = currentRandom().range(-limit, limit);
  float y = currentRandom().range(-limit, limit);
  float z = currentRandom().range(-limit, limit);
  return {x, y, z};
}

}  // namespace

// ---- kicks ----

void Player::_eventPass() {
  fb::Ball* b = ball();
  if (!b || !holdsBall()) return;
  playSound(pass_sound);
  b->owner.reset();
  Transform& t = transform();
  Vec3 at = t.position(), forward = t.forward();
  GameObject* receiver = nullptr;
  float bestAngle = std::numeric_limits<float>::infinity();
  for (GameObject* o : isHuman() ? players : oponents) {
    if (o == &gameObject() || !o->activeInHierarchy()) continue;
    Vec3 mate = o->transform.position();
    if (t.inverseTransformPoint(mate).z <= 0) continue;
    float angle = angleBetween(forward, mate - at);
    if (angle < bestAngle) {
      bestAngle = angle;
      receiver = o;
    }
  }
  if (!receiver) {
    // Nobody in front: the ball stays loose at the passer's feet.
    b->inputPlayer.reset();
    return;
  }
  Vec3 target = receiver->transform.position();
  t.lookAt(target);
  if (Player* r = findComponent<Player>(*receiver)) r->state = Player_State::WAITING_FOR_PASS;
  b->inputPlayer = receiver;
  if (Rigidbody* body = b->body()) {
    Vec3 toReceiver = target - b->transform().position();
    Vec3 dir = normalizedOrZero(toReceiver);
    float s = std::clamp(2.5f * glm::length(toReceiver), 10.0f, 20.0f);
    body->setVelocity({dir.x * s / 0.8f, s / 5.0f, dir.z * s / 0.8f});
    body->addTorque(randomTorque(9000.0f) * 900.0f);
  }
  b->isPassing = true;
  b->passingDest = receiver;
}

void Player::_eventShoot() {
  fb::Ball* b = ball();
  if (!b) return;
  if (!holdsBall()) {
    barPosition = 0;
    return;
  }
  playSound(pass_sound);
  b->owner.reset();
  float power = isHuman() ? 25.0f : currentRandom().range(24.0f, 25.0f);
  float lift = currentRandom().range(4.0f, power * 0.5f);
  Transform& t = transform();
  t.rotate(Vec3(0, currentRandom().range(-5.0f, 5.0f), 0), Space::Self);
  Vec3 forward = t.forward();
  if (Rigidbody* body = b->body()) {
    body->setVelocity({forward.x * power, lift, forward.z * power});
    body->addTorque(randomTorque(1000.0f));
  }
  if (isHuman()) barPosition = 0;
}

void Player::_eventTackle() {
  fb::Ball* b = ball();
  if (!b || !holdsBall()) return;
  b->owner.reset();
  if (Rigidbody* body = b->body()) body->addForce(transform().forward() * 25.0f + Vec3(0, 20, 0), ForceMode::Impulse);
}

// ---- contacts ----

void Player::onContactStart(const Collision& c) {
  fb::Ball* b = ball();
  if (b && isBall(c.gameObject))
    if (GameObject* dest = b->passingDest.get()) {
      // Whoever touches a pass first ends it; its receiver stops waiting.
      if (Player* receiver = findComponent<Player>(*dest)) receiver->SetState(Player_State::MOVE_AUTOMATIC);
      b->isPassing = false;
      b->passingDest.reset();
    }
  std::string_view tag = c.collider ? c.collider->gameObject().tag : c.gameObject->tag;
  if (tag == "Scenary" || tag == "PlayerTeam1" || tag == "OponentTeam") pushOut(c);
  // The step in which the touch begins is a touching step too.
  if (isBall(c.gameObject)) touchBall();
}

void Player::onContactStay(const Collision& c) {
  if (isBall(c.gameObject)) touchBall();
  // Players are moved by hand, so nothing else keeps a runner, or a slide, from going on
  // through a board.
  if (c.collider && std::string_view(c.collider->gameObject().tag) == "Scenary") stepOutOf(c, true);
}

void Player::touchBall() {
  fb::Ball* b = ball();
  if (!b || temporallyUnselectable) return;
  b->isPassing = false;
  b->passingDest.reset();
  if (CoreGame* c = controller()) c->lastTouched = &gameObject();
  Transform& bt = b->transform();
  if (state == Player_State::TACKLE) knockAhead(*b);
  Vec3 local = transform().inverseTransformPoint(bt.position());
  if (state == Player_State::WAITING_FOR_PASS) {
    // A thrown ball arrives: first stop waiting, take it on the next touch.
    state = prevState;
    prevState = Player_State::WAITING_FOR_PASS;
    return;
  }
  if (local.y >= kLowBall) return;
  bt.setRotation(Quat(1, 0, 0, 0));
  b->owner = &gameObject();
  if (isComputer() && !isPlaying(Clip::Tackle)) state = Player_State::OPONENT_ATTACK;
}

void Player::knockAhead(fb::Ball& b) {
  // The slide pokes the ball a metre on, but never through a board, a post or a player: a
  // teleport would skip the collision that stops it.
  Transform& bt = b.transform();
  bt.setPosition(b.reachableToward(bt.position() + transform().forward() * 1.0f));
}

void Player::stepOutOf(const Collision& c, bool evenStanding) {
  if (c.contactCount == 0 || (currentAcceleration <= 0 && !evenStanding)) return;
  const ContactPointInfo& contact = c.contacts[0];
  Vec3 centre = transform().position();
  if (CapsuleCollider* capsule = capsuleCollider.get()) centre = transform().transformPoint(capsule->center);
  float d = glm::length(Vec2(contact.point.x - centre.x, contact.point.z - centre.z));
  transform().setPosition(transform().position() +
                          Vec3(contact.normal.x, 0, contact.normal.z) * (radiusCapsule - d + 0.1f));
}

void Player::pushOut(const Collision& c) {
  std::string_view tag = c.collider ? c.collider->gameObject().tag : c.gameObject->tag;
  stepOutOf(c, false);
  if (tag != "Scenary") return;
  // Running into the boards stops the player, and a carrier loses the ball there.
  currentAcceleration = 0;
  if (holdsBall()) ball()->owner.reset();
}

// ---- bars ----

void Player::onGui() {
  // Nothing but the picture is made here (the engine runs this pass only when the frames are
  // drawn): the shot's power is measured in the late step.
  fb::Ball* b = ball();
  if (!b) return;
  const GameObject* self = &gameObject();
  bool holds = b->owner.get() == self;
  bool controlled = b->inputPlayer.get() == self;
  // Both bars belong to the player holding the ball or controlled: the others draw nothing,
  // and look at nothing else. Most players leave here, so the bars' work is out of line and
  // this gate stays small.
  if (holds || controlled) bars(*b, holds, controlled);
}

bool Player::measuringShot(const fb::Ball& b, bool holds, bool controlled) {
  if (!holds || !controlled || b.timeShootButtonPressed <= 0) return false;
  // The bars are play-time HUD: after the final whistle the result panel has the screen.
  if (const CoreGame* c = controller(); c && c->end) return false;
  Input& in = Engine::current().input;
  if (!shootKey_.valid()) shootKey_ = in.key("x");
  return b.pressiPhoneShootButton || in.getKey(shootKey_);
}

void Player::measureShot(const fb::Ball& b) {
  // Run in the late step: no late step changes the holder, the controlled player, the hold's
  // time, the buttons or the whistle, so this sees what the drawing pass sees.
  if (!measuringShot(b, true, b.inputPlayer.get() == &gameObject())) return;
  shownBarPosition_ = barPosition;
  barPosition = std::min(kPowerBarMax, static_cast<int>(b.timeShootButtonPressed * kPowerBarPixelsPerSecond));
}

void Player::bars(fb::Ball& atBall, bool holds, bool controlled) {
  fb::Ball* b = &atBall;
  // The bars are play-time HUD: after the final whistle the result panel has the screen.
  if (const CoreGame* c = controller(); c && c->end) return;
  const Vec3 head = headPosition();
  // The width drawn lags one pass behind: the bar shown is the one measured the frame before.
  if (measuringShot(*b, holds, controlled))
    drawBar(head + Vec3(0, 0.8f, 0), static_cast<float>(shownBarPosition_), 10, barTexture, Color{});
  if (stamina > 0.7f) {
    barColor = kGreen;
  } else if (stamina > 0.4f && stamina < 0.7f) {
    barColor = kYellow;
  } else if (stamina < 0.4f) {
    barColor = kRed;
  }
  float width = static_cast<float>(static_cast<int>(stamina * STAMINA_DIVIDER));
  drawBar(head + Vec3(0, 1, 0), width, 4, barStaminaTexture, barColor);
}

void Player::drawBar(Vec3 world, float width, float height, const std::string& texture, Color tint) const {
  Camera* camera = Camera::main();
  if (!camera) return;
  Gui& gui = Engine::current().gui;
  // The camera's projection of the point, taken apart: into the camera's frame by its inverse
  // turn, then the perspective's two scales and the divide by depth, instead of two 4x4
  // matrices built and inverted for one point.
  const Transform& lens = camera->transform();
  Vec3 eye = lens.inverseTransformDirection(world - lens.position());
  float depth = eye.z;
  if (depth <= 0) return;  // behind the camera
  Vec2 p{0, 0};
  if (depth >= 1e-6f) {
    float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    float aspect = gui.screen.x / gui.screen.y;
    float ndcX = eye.x / (aspect * tanHalf) / depth, ndcY = eye.y / tanHalf / depth;
    // Counted from the top down, as the drawing does.
    p = {(ndcX * 0.5f + 0.5f) * gui.screen.x, (1 - (ndcY * 0.5f + 0.5f)) * gui.screen.y};
  }
  gui.drawTexture(Vec4(p.x - 30, p.y, width, height), texture, tint);
}

Vec3 Player::headPosition() const {
  if (const GameObject* head = headTransform.get()) {
    const BodyFrame f = body();
    if (f.direct && headRigPlain(head->transform)) return f.at + f.turn * rig_.offset;
    return head->transform.position();
  }
  return bodyAt() + Vec3(0, 1.7f, 0);  // a rig without a head bone: about head height
}

// ---- registration ----

void registerPlayer() {
  registerType<Player>("Player")
      .field("core", &Player::core)
      .field("accelerationValue", &Player::accelerationValue)
      .field("skid", &Player::skid)
      .field("pass_sound", &Player::pass_sound)
      .field("Name", &Player::Name)
      .enumField("type", &Player::type, kTypePlayerNames)
      .field("Speed", &Player::Speed)
      .field("actualVelocityPlayer", &Player::actualVelocityPlayer)
      .field("Ball", &Player::Ball)
      .field("initialPosition", &Player::initialPosition)
      .field("originalPosition", &Player::originalPosition)
      .field("goalPosition", &Player::goalPosition)
      .field("headTransform", &Player::headTransform)
      .field("temporallyUnselectable", &Player::temporallyUnselectable)
      .field("timeToBeSelectable", &Player::timeToBeSelectable)
      .field("maxDistanceFromPosition", &Player::maxDistanceFromPosition)
      .field("randomDistanceToShoot", &Player::randomDistanceToShoot)
      .field("originalCapsuleHeight", &Player::originalCapsuleHeight)
      .enumField("state", &Player::state, kPlayerStateNames)
      .enumField("prevState", &Player::prevState, kPlayerStateNames)
      .field("timeToPass", &Player::timeToPass)
      .field("coreGame", &Player::coreGame)
      .field("stamina", &Player::stamina)
      .field("currentAcceleration", &Player::currentAcceleration)
      .field("radiusCapsule", &Player::radiusCapsule)
      .field("periodTimeToFinishWaitForPass", &Player::periodTimeToFinishWaitForPass)
      .field("timeToFinishWaitForPass", &Player::timeToFinishWaitForPass)
      .field("altura", &Player::altura)
      .field("speedOfOponentAttack", &Player::speedOfOponentAttack)
      .field("speedOfOponent", &Player::speedOfOponent)
      .field("dirGeneral", &Player::dirGeneral)
      .field("periodTimeToWaitStole", &Player::periodTimeToWaitStole)
      .field("timeToWaitStole", &Player::timeToWaitStole)
      .field("goalKeeperOponent", &Player::goalKeeperOponent)
      .field("barTexture", &Player::barTexture)
      .field("barStaminaTexture", &Player::barStaminaTexture)
      .field("barPosition", &Player::barPosition)
      .op("_eventPass", &Player::_eventPass)
      .op("_eventShoot", &Player::_eventShoot)
      .op("_eventTackle", &Player::_eventTackle);
}

}  // namespace fb

#include "match/ball.h"

#include <cmath>

#include <algorithm>
#include <limits>
#include <string_view>

#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "match/training_hooks.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

constexpr float kReselectPeriod = 0.5f;
constexpr float kCarryAhead = 0.8f;
constexpr float kCarryBlend = 0.2f;
constexpr float kPassPull = 2.5f;

// Names of delayed calls, kept as strings so a contact allocates nothing.
const std::string kTrainingWin = "Level_win_for_Level_2_Training_Mode";
const std::string kTrainingFailed = "Level_Failed_Training_Mode";

// A player in the middle of an action or waiting for a pass is left to finish it.
bool busyWithAction(Player_State s) {
  switch (s) {
    case Player_State::PASSING:
    case Player_State::SHOOTING:
    case Player_State::PICK_BALL:
    case Player_State::CHANGE_DIRECTION:
    case Player_State::TACKLE:
    case Player_State::WAITING_FOR_PASS:
      return true;
    default:
      return false;
  }
}

// Nearest accepted player of the list; ties keep the earlier entry and there is no range limit.
template <class Accept>
Player* nearestPlayer(const Ball& ball, const std::vector<GameObject*>& list, Accept accept) {
  const BallFrame frame(ball.transform());
  Player* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (GameObject* o : list) {
    // A player taken out of the scene (training hides some) cannot be chosen.
    if (!o->activeInHierarchy()) continue;
    Player* p = findComponent<Player>(*o);
    if (!p || !accept(*p)) continue;
    float d = frame.length(o->transform.position());
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

}  // namespace

void Ball::onCreate() {
  isPassing = false;
  shadowBall = scene().findWithTag("ShadowBall");
}

void Ball::onStart() {
  bShootButton = false;
  blobPlayerSelected = scene().findWithTag("PlayerSelected");
  if (!coreGame) coreGame = scene().findObjectOfType<CoreGame>();
}

void Ball::findBody() const { body_ = gameObject().getComponent<Rigidbody>(); }

CoreGame* Ball::controller() const {
  if (CoreGame* c = coreGame.get()) return c;
  return CoreGame::Instance.get();
}

Vec3 Ball::reachableToward(Vec3 to) const {
  Vec3 at = transform().position();
  Vec3 way = to - at;
  float length = glm::length(way);
  if (length < 1e-4f) return to;
  Vec3 dir = way / length;
  // From the back of the ball: a ray that starts right at a face (a ball pressed against a
  // board) slips through it, and the ball's own sphere is never reported from inside.
  float r = radius();
  RayHit hit;
  if (!scene().physics().world().raycast(at - dir * r, dir, length + 2 * r, hit)) return to;
  return at + dir * std::max(0.0f, hit.distance - 2 * r);
}

float Ball::radius() const {
  if (!sphere_) sphere_ = findComponent<SphereCollider>(gameObject());
  return sphere_ ? sphere_->radius : 0.0f;
}

void Ball::onFrame() {
  // Also after the frame's physics steps, so no frame ever shows the ball outside.
  keepInPlayArea();
  readInput();
  CoreGame* core = controller();
  if (!core || core->state != InGameState::PLAYING) return;
  selectNearestPlayer(*core);
  pressNearestOponent(*core);
}

void Ball::readInput() {
  Input& in = Engine::current().input;
  if (!vertical_.valid()) {
    vertical_ = in.axis("Vertical");
    horizontal_ = in.axis("Horizontal");
    passKey_ = in.key("z");
    shootKey_ = in.key("x");
    fire1_ = in.button("Fire1");
    fire2_ = in.button("Fire2");
  }
  fVertical = in.getAxis(vertical_);
  fHorizontal = in.getAxis(horizontal_);
  bPassButton = in.getKey(passKey_) || pressiPhonePassButton || in.getButton(fire1_);
  bShootButton = in.getKey(shootKey_) || pressiPhoneShootButton || in.getButton(fire2_);
  if ((in.getKeyUp(shootKey_) || in.getButtonUp(fire2_)) && playerPressing_.get() == owner.get())
    pressiPhoneShootButtonEnded = true;
  if (!stickEnabled) fHorizontal = fVertical = 0;
  if (!passEnabled) bPassButton = pressiPhonePassButton = false;
  if (!shootEnabled) bShootButton = pressiPhoneShootButton = pressiPhoneShootButtonEnded = false;
  if (bShootButton) {
    if (GameObject* holder = owner.get()) playerPressing_ = holder;
    timeShootButtonPressed += currentDeltaTime();
  } else {
    timeShootButtonPressed = 0;
  }
}

void Ball::ActivateNearestPlayer() {
  if (CoreGame* core = controller()) selectNearestPlayer(*core);
}

void Ball::selectNearestPlayer(CoreGame& core) {
  timeToSelectAgain += currentDeltaTime();
  if (timeToSelectAgain > kReselectPeriod) {
    // Looked for only when it is taken: the search itself changes nothing.
    Player* candidate = nearestPlayer(*this, core.players,
                                      [](const Player& p) { return !p.temporallyUnselectable; });
    GameObject* chosen = candidate ? &candidate->gameObject() : nullptr;
    inputPlayer = chosen;
    lastCandidatePlayer = chosen;
    timeToSelectAgain = 0;
  }
  GameObject* controlled = inputPlayer.get();
  GameObject* last = lastCandidatePlayer.get();
  if (!controlled || !last || std::string_view(controlled->tag) != "PlayerTeam1") return;
  // The marker under the controlled player is only seen.
  if (GameObject* marker = Engine::current().drawn() ? blobPlayerSelected.get() : nullptr)
    marker->transform.setPosition(last->transform.position() + Vec3(0, 0.1f, 0));
  Player* p = findComponent<Player>(*controlled);
  if (p && !busyWithAction(p->state)) p->SetState(Player_State::CONTROLLING);
}

void Ball::ActivateNearestOponent() {
  if (CoreGame* core = controller()) pressNearestOponent(*core);
}

void Ball::pressNearestOponent(CoreGame& core) {
  GameObject* holder = owner.get();
  if (holder && std::string_view(holder->tag) != "PlayerTeam1") return;
  // Everyone who may press drops back to positioning; only the nearest of them goes for the ball.
  Player* presser = nearestPlayer(*this, core.oponents, [](Player& p) {
    if (p.temporallyUnselectable || p.state == Player_State::TACKLE || p.state == Player_State::WAITING_FOR_PASS)
      return false;
    p.SetState(Player_State::MOVE_AUTOMATIC);
    return true;
  });
  if (presser) presser->SetState(Player_State::STOLE_BALL);
}

void Ball::putBackInPlayArea(Vec3 p, bool finite) {
  Vec3 back = finite ? glm::clamp(p, playAreaReturnMin, playAreaReturnMax) : Vec3(0, playAreaReturnMin.y, 0);
  transform().setPosition(back);
  if (Rigidbody* rb = body(); rb && !rb->isKinematic()) {
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
  }
  owner.reset();
  isPassing = false;
}

void Ball::limitRise() {
  Rigidbody* rb = body();
  if (!rb || rb->isKinematic()) return;
  Vec3 v = rb->velocity();
  if (v.y <= 0) return;
  constexpr float kGravity = 9.81f;
  float room = std::max(0.0f, maxFlightHeight - transform().position().y);
  float most = std::sqrt(2 * kGravity * room);
  if (v.y > most) rb->setVelocity({v.x, most, v.z});
}

void Ball::onPhysicsStep() {
  keepInPlayArea();
  limitRise();
  GameObject* holder = owner.get();
  if (holder && !findComponent<GoalKeeper>(*holder)) {
    Player* p = findComponent<Player>(*holder);
    if (p && p->state != Player_State::TACKLE) carry(*holder, *p);
  }
  if (!isPassing) return;
  GameObject* dest = passingDest.get();
  Rigidbody* rb = body();
  if (dest && rb) rb->addForce(kPassPull * (dest->transform.position() - transform().position()));
}

void Ball::carry(GameObject& holder, Player& p) {
  if (p.currentAcceleration > 0.1f) {
    // Rolls about the holder's right axis, faster the harder the holder runs.
    transform().rotate(holder.transform.right() * p.currentAcceleration * 20.0f, Space::World);
  } else if (Rigidbody* rb = body()) {
    rb->setAngularVelocity(Vec3(0));
  }
  Vec3 target = holder.transform.position() + kCarryAhead * holder.transform.forward();
  // The holder's position is at its feet: resting the ball there, not pressed into the turf.
  target.y += radius();
  // Nor into a board beside the holder, from where the physics would fire it out the far side.
  Vec3 at = transform().position();
  transform().setPosition(lerp(at, reachableToward(target), kCarryBlend));
  // A shorter capsule lets the ball sit at the holder's feet without bumping into the holder.
  p.setCapsuleHeight(p.originalCapsuleHeight * 0.5f);
}

void Ball::onContactStart(const Collision& c) {
  GameObject* other = c.gameObject;
  if (!other) return;
  if (other->tag == "Scenary" && owner && c.contactCount > 0) {
    // A held ball must not be pushed into a board by its holder: step it back out.
    transform().setPosition(transform().position() + c.contacts[0].normal * (1.5f * radius()));
  }
  bool training = RunState::is_Training_Mode;
  if (training && RunState::Selected_Level_No == 5 && other->name == "GoalKeeper") invoke(kTrainingFailed, 0.5f);
  ++player_collider;
  if (training && RunState::Selected_Level_No == 2) {
    CoreGame* core = controller();
    if (core && core->players.size() >= 2) inputPlayer = core->players[1];
    if (player_collider == 2) invoke(kTrainingWin, 1.5f);
  }
  float speed = glm::length(c.relativeVelocity);
  if (speed > 1.0f)
    if (auto* sound = findComponent<AudioSource>(gameObject())) {
      sound->setVolume(std::min(1.0f, speed / 30.0f));
      sound->Play();
    }
}

void Ball::onLateFrame() {
  // The shadow is only seen; play never reads it.
  GameObject* shadow = shadowBall.get();
  if (!shadow || !Engine::current().drawn()) return;
  Vec3 p = transform().position();
  shadow->transform.setPosition({p.x, 0.1f, p.z});
  // Unturned: at the top of the scene that is its local rotation, with nothing to undo above it.
  if (shadow->transform.parent()) {
    shadow->transform.setRotation(Quat(1, 0, 0, 0));
  } else {
    shadow->transform.setLocalRotation(Quat(1, 0, 0, 0));
  }
}

// The level-2 task ends when the ball has been passed on: every star, and the game all but still.
void Ball::Level_win_for_Level_2_Training_Mode() {
  CoreGame* core = controller();
  if (!core) return;
  if (GameObject* panel = core->completepanel.get()) {
    panel->transform.setLocalScale(Vec3(1));
    panel->setActive(true);
  }
  TrainingHooks::hideBars();
  if (GameObject* o = core->Control_Input.get()) o->setActive(false);
  if (GameObject* o = core->Player_Team_to_Off.get()) o->setActive(false);
  for (const Ref<GameObject>& star : core->Win_Stars)
    if (GameObject* o = star.get()) o->setActive(true);
  Engine::current().time.timeScale = 0.00001f;
}

// The level-5 task is lost when the ball touches the keeper.
void Ball::Level_Failed_Training_Mode() {
  CoreGame* core = controller();
  if (!core) return;
  if (GameObject* o = core->Control_Input.get()) o->setActive(false);
  if (GameObject* o = core->Player_Team_to_Off.get()) o->setActive(false);
  if (GameObject* o = core->Level_failed_Screen.get()) o->setActive(true);
  Engine& e = Engine::current();
  e.time.timeScale = 0.000001f;
  e.services().ads->showInterstitial();
  e.services().analytics->logEvent("Level_Failed", "Level_No ", readInt(e.prefs(), keys::Unlocked_Levels_Of_Panel1));
}

void registerBall() {
  registerType<Ball>("Ball")
      .field("owner", &Ball::owner)
      .field("inputPlayer", &Ball::inputPlayer)
      .field("shadowBall", &Ball::shadowBall)
      .field("blobPlayerSelected", &Ball::blobPlayerSelected)
      .field("timeToSelectAgain", &Ball::timeToSelectAgain)
      .field("lastCandidatePlayer", &Ball::lastCandidatePlayer)
      .field("fHorizontal", &Ball::fHorizontal)
      .field("fVertical", &Ball::fVertical)
      .field("bPassButton", &Ball::bPassButton)
      .field("bShootButton", &Ball::bShootButton)
      .field("pressiPhoneShootButton", &Ball::pressiPhoneShootButton)
      .field("pressiPhonePassButton", &Ball::pressiPhonePassButton)
      .field("pressiPhoneShootButtonEnded", &Ball::pressiPhoneShootButtonEnded)
      .field("coreGame", &Ball::coreGame)
      .field("timeShootButtonPressed", &Ball::timeShootButtonPressed)
      .field("isPassing", &Ball::isPassing)
      .field("passingDest", &Ball::passingDest)
      .property<Ref<GameObject>>(
          "playerPressing", [](const Ball& b) { return b.playerPressing_; },
          [](Ball& b, Ref<GameObject> o) { b.playerPressing_ = o; })
      .field("player_collider", &Ball::player_collider)
      .field("stickEnabled", &Ball::stickEnabled)
      .field("passEnabled", &Ball::passEnabled)
      .field("shootEnabled", &Ball::shootEnabled)
      .field("maxFlightHeight", &Ball::maxFlightHeight)
      .field("playAreaMin", &Ball::playAreaMin)
      .field("playAreaMax", &Ball::playAreaMax)
      .field("playAreaReturnMin", &Ball::playAreaReturnMin)
      .field("playAreaReturnMax", &Ball::playAreaReturnMax)
      .op("Level_win_for_Level_2_Training_Mode", &Ball::Level_win_for_Level_2_Training_Mode)
      .op("Level_Failed_Training_Mode", &Ball::Level_Failed_Training_Mode);
}

}  // namespace fb

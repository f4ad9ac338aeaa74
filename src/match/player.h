// An outfield player of either side (the tag tells which: "PlayerTeam1" is the user's side,
// "OponentTeam" the computer's). One state machine drives both sides: the user's controlled
// player, pressing, attacking with the ball, off-ball positioning around a home spot that
// follows possession, sliding tackles and waiting for passes. The kicks at the animation
// events, taking the ball on contact and the two bars over the controlled player live in
// player_actions.cpp.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_types.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/input.h"

namespace fb {

class Ball;
class CapsuleCollider;
class CoreGame;
class GoalKeeper;
class ParticleSystem;

// v == (1, 1, 1), tested on the bits in one integer test: no other float equals 1. x and y,
// side by side, are read as one 8-byte word.
inline bool isOnes(Vec3 v) {
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  std::uint64_t xy;
  std::uint32_t z;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&v);
  std::memcpy(&xy, bytes, sizeof xy);
  std::memcpy(&z, bytes + sizeof xy, sizeof z);
  constexpr std::uint32_t kOne = 0x3f800000u;
  constexpr std::uint64_t kOnes = (std::uint64_t{kOne} << 32) | kOne;
  return ((xy ^ kOnes) | (z ^ kOne)) == 0;
}

// A body's pose read once for the many questions one step asks of it. At the root, or below a
// parent at rest at the origin (a team's folder object), the world pose is the local one and is
// read without walking the chain, and with a unit scale a point goes into the body's frame and
// back by one turn, in the transform's own float order. Otherwise the transform answers.
struct BodyFrame {
  const Transform* body = nullptr;
  Vec3 at{0};
  Quat turn{1, 0, 0, 0};
  bool direct = false;  // the shortcut above holds
  bool local = false;   // the world pose is the local one

  // At the root, or below a root at rest.
  static bool worldIsLocal(const Transform& t);
  static BodyFrame of(const Transform& t) { return of(t, worldIsLocal(t)); }
  // Each way builds the whole frame at once: filled in after the defaults, the frame was
  // written twice where it lives in memory.
  static BodyFrame of(const Transform& t, bool worldIsLocal) {
    if (worldIsLocal) return {&t, t.localPosition(), t.localRotation(), isOnes(t.localScale()), true};
    return {&t, t.position(), t.rotation(), false, false};
  }
  // World position of t, and a move of it, through the shortcut when it holds. The move is forced
  // inline: out of line it was a call for a store and a change check, in the runs and the late
  // step's height fix alike.
  static Vec3 positionOf(const Transform& t, bool worldIsLocal) {
    return worldIsLocal ? t.localPosition() : t.position();
  }
  [[gnu::always_inline]] static void moveTo(Transform& t, Vec3 world, bool worldIsLocal) {
    if (worldIsLocal) {
      t.setLocalPosition(world);
    } else {
      t.setPosition(world);
    }
  }
  // A turn about the vertical by `degrees` in the body's own frame, as rotate({0, degrees, 0}).
  // Returns the new local turn.
  static Quat yaw(Transform& t, float degrees) {
    const Quat turned = yawed(t, degrees);
    t.setLocalRotation(turned);
    return turned;
  }
  // The turn yaw would give the body, left unwritten.
  static Quat yawed(const Transform& t, float degrees);
  // This frame after its body turned in place by yaw: the position is the same, the turn is
  // the body's new one, bit for bit as of() would read it.
  BodyFrame turnedTo(Quat newLocalTurn) const {
    BodyFrame f = *this;
    f.turn = local ? newLocalTurn : body->rotation();
    return f;
  }
  // A move of the body to a world position, through the shortcut when it holds.
  [[gnu::always_inline]] void moveBodyTo(Transform& t, Vec3 world) const { moveTo(t, world, local); }
  // The same for a frame whose turn was held back (turnToward's holdTurn): through the shortcut
  // the turn is written with the move, in one write; otherwise the body has turned already.
  [[gnu::always_inline]] void moveTurnedBodyTo(Transform& t, Vec3 world) const {
    if (local) {
      t.setLocalPose(world, turn);
    } else {
      moveTo(t, world, false);
    }
  }

  // As Transform::forward(): the third column of the turn's matrix, which is what rotating
  // (0, 0, 1) by the turn works out to, term for term.
  Vec3 forward() const {
    const Quat& q = turn;
    return {2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)};
  }
  // As Transform::right(): the first column.
  Vec3 right() const {
    const Quat& q = turn;
    return {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y)};
  }
  Vec3 toLocal(Vec3 world) const;  // inverseTransformPoint
  // toLocal(world).x to rounding: which side of the body a point lies.
  float side(Vec3 world) const { return direct ? glm::dot(right(), world - at) : toLocal(world).x; }
  // toLocal(world).z to rounding, for a test that decides nothing of the play.
  float depth(Vec3 world) const;
  Vec3 toWorld(Vec3 local) const;  // transformPoint
};

inline Quat BodyFrame::yawed(const Transform& t, float degrees) {
  // angleAxis(degrees, kUp) written out, the axis being unit already; rotate() would multiply in
  // the identity turns about x and z too, which change nothing.
  float a = glm::radians(degrees) * 0.5f;
  float s = std::sin(a), c = std::cos(a);
  // The product with (c, 0, s, 0) written out: the terms with its zero parts add nothing.
  const Quat r = t.localRotation();
  const Quat q(r.w * c - r.y * s, r.x * c - r.z * s, r.w * s + r.y * c, r.z * c + r.x * s);
  return normalizedTurn(q);
}

class Player final : public Component {
 public:
  static constexpr float STAMINA_DIVIDER = 64.0f;

  Ref<GameObject> core;  // the object named "InGame"
  float accelerationValue = 3.0f;
  std::string skid;        // tackle sound
  std::string pass_sound;  // kick sound of passes and shots
  std::string Name;
  TypePlayer type = TypePlayer::DEFENDER;
  float Speed = 1;
  Vec3 actualVelocityPlayer{0};
  Ref<fb::Ball> Ball;
  std::vector<GameObject*> players, oponents;
  Vec3 initialPosition{0};
  Vec3 originalPosition{0};
  Ref<GameObject> goalPosition;  // the point a computer carrier runs to and shoots at
  Ref<GameObject> headTransform;
  bool temporallyUnselectable = false;
  float timeToBeSelectable = 1.0f;
  float maxDistanceFromPosition = 20.0f;
  float randomDistanceToShoot = 0;
  float originalCapsuleHeight = 0;
  Player_State state = Player_State::PREPARE_TO_KICK_OFF;
  Player_State prevState = Player_State::PREPARE_TO_KICK_OFF;
  float timeToPass = 1.0f;
  Ref<CoreGame> coreGame;
  Quat initialRotation{1, 0, 0, 0};  // the head bone's rest turn relative to the body
  float stamina = 1.0f;
  float currentAcceleration = 0;
  Ref<ParticleSystem> smoke;
  float radiusCapsule = 0;
  Ref<CapsuleCollider> capsuleCollider;
  float periodTimeToFinishWaitForPass = 10.0f;
  float timeToFinishWaitForPass = 1.5f;
  float altura = 0;
  float speedOfOponentAttack = 0, speedOfOponent = 0;
  Vec3 dirGeneral{0};
  float periodTimeToWaitStole = 3.0f;
  float timeToWaitStole = 0;
  Ref<GoalKeeper> goalKeeperOponent;
  std::string barTexture;         // shot-power bar image
  std::string barStaminaTexture;  // stamina bar image
  int barPosition = 0;            // shot-power bar width in pixels, 0..63
  Color barColor;                 // stamina bar tint, kept between drawing passes

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;
  void onContactStart(const Collision& c) override;
  void onContactStay(const Collision& c) override;
  void onGui() override;

  Player_State GetState() const { return state; }
  void SetState(Player_State s) {
    prevState = state;
    state = s;
  }
  static Transform* SearchHierarchyForBone(Transform* current, const std::string& name);

  // Animation events of the kick clips.
  void _eventPass();
  void _eventShoot();
  void _eventTackle();

  // Sets the capsule's height only when it changes, since a new height rebuilds the body.
  void setCapsuleHeight(float h);
  // player.cpp: the late step asks every frame, and the height seldom differs.
  inline void restoreCapsuleHeight();
  // Components never leave their object, so the sibling found once stays valid. The search is
  // out of line: inlined, its call made every small caller save registers on the way in.
  Animation* animation() const { return animation_ ? animation_ : findAnimation(); }
  [[gnu::noinline]] Animation* findAnimation() const;

 private:
  // The clips the state machine plays, by their place in kClipNames.
  enum class Clip : std::size_t { Rest, Running, RunTired, Walk, Tired, Pass, Shoot, Shoot2, Tackle, Alert, Win, Lose, Count };
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Clip::Count)> kClipNames = {
      "rest", "running", "runtired", "walk", "tired", "pass", "shoot", "shoot2", "tackle", "alert", "win", "lose"};
  ClipId clipId(Clip c) const;
  // The same, with the player already at hand.
  ClipId clipId(const AnimationPlayer& player, Clip c) const { return clipIds_(player, static_cast<std::size_t>(c)); }
  // The clip's state, or nullptr when the player lacks it. Every frame asks after a clip or
  // two, so the states are kept, and looked up again only when the player has gained clips
  // (a new name may move them all).
  [[gnu::always_inline]] ClipState* clipState(AnimationPlayer& player, Clip c) const {
    if (!statesCurrent(player)) findClipStates(player);
    return clipStates_[static_cast<std::size_t>(c)];
  }
  [[gnu::always_inline]] bool statesCurrent(const AnimationPlayer& player) const {
    // The end is compared rather than the size, which would take a division by the state's size.
    const std::vector<ClipState>& all = player.clips();
    return &player == statesOf_ && all.data() == statesAt_ && std::to_address(all.end()) == statesEnd_;
  }
  void findClipStates(AnimationPlayer& player) const;

  // Steps of the state machine.
  // Both return the body's frame after the turn. With holdTurn, as for turnToward below.
  BodyFrame TurnControlPlayer(Vec3 target);
  BodyFrame TurnControlPlayer(const BodyFrame& f, Vec3 target, bool holdTurn = false);
  // The same, with target - f.at and its length at hand.
  BodyFrame turnToward(const BodyFrame& f, Vec3 target, Vec3 toTarget, float reach) {
    return turnToward(f, target, toTarget, reach, false);
  }
  // With holdTurn and a body whose world is its local frame, the new turn is only in the frame
  // returned, for a runStep to write with the move.
  BodyFrame turnToward(const BodyFrame& f, Vec3 target, Vec3 toTarget, float reach, bool holdTurn);
  void SelectWalkOrPlay(float a);
  void Reposo();
  void PlayerComeBack(const BodyFrame& f);
  // toBall: the ball's position less the body's, distanceToBall its length.
  inline void MoveInsideLimits(const BodyFrame& f, Vec3 toBall, float distanceToBall);  // for its only caller
  // The ball stepState found, or nullptr.
  void Case_Controlling(fb::Ball* b);
  void Case_Oponent_Attack();
  bool SomeoneInFront() const;
  inline void stepState();  // player.cpp, for its only caller
  void moveAutomatic(fb::Ball* b);  // the ball stepState found
  void stealBall(fb::Ball* b);
  void slide();
  void waitForPass();
  void celebrate(Clip clip);
  // Turns to face `at` on the level (at the body's own height), as lookAt.
  void faceLevel(Vec3 at);
  // Inline (player.cpp), with the full-time steps out of line: asked every frame.
  inline bool endOfMatch();
  [[gnu::noinline]] void fullTime(const CoreGame& c);
  // The ball found once for the late step, or nullptr.
  inline void followPossession(GameObject* holder);  // player.cpp, for its only caller
  void lookAtBall(const BodyFrame& f, fb::Ball* b);

  // Shorthands of the movement model.
  void accelerate();
  // A step along the frame's forward: the frame is the body's as it stands.
  void runStep(const BodyFrame& f, float factor, float speed);
  // runStep of a frame whose turn is still to be written (a local frame): position and turn go
  // in one write.
  void runStepTurned(const BodyFrame& f, float factor, float speed);
  void glideStep(const BodyFrame& f);
  inline void smokeOn();  // player.cpp
  void smokeOff();
  void play(Clip clip);
  // Asked for every frame: a clip already playing or fading in is left as it is, as the
  // animation player would leave it and every other clip, without a call. Only the frame's step
  // asks, after onFrame has checked the kept states, and nothing in the step gains clips, so the
  // states are read as kept.
  [[gnu::always_inline]] void crossFade(Clip clip) {
    Animation* a = animation();
    if (!a) return;
    assert(statesCurrent(a->player()));
    if (const ClipState* c = clipStates_[static_cast<std::size_t>(clip)]; c && c->enabled() && !c->fadingOut()) return;
    startCrossFade(a->player(), clip);
  }
  [[gnu::noinline]] void startCrossFade(AnimationPlayer& player, Clip clip);
  bool isPlaying(Clip clip) const {
    Animation* a = animation();
    const ClipState* c = a ? clipState(a->player(), clip) : nullptr;
    return c && c->enabled();
  }
  void playSound(const std::string& clip);

  // Contacts and bars (player_actions.cpp).
  void touchBall();
  void knockAhead(fb::Ball& b);
  void pushOut(const Collision& c);
  void stepOutOf(const Collision& c, bool evenStanding);
  // Whether the power bar is up: the player holds the ball, is controlled and the shoot button
  // has been held since some time, before the final whistle.
  bool measuringShot(const fb::Ball& b, bool holds, bool controlled);
  // Measures the shot's power of the player holding `b` in the late step, drawn or not.
  void measureShot(const fb::Ball& b);
  // Draws the bars of the player holding or controlling `atBall`.
  [[gnu::noinline]] void bars(fb::Ball& atBall, bool holds, bool controlled);
  void drawBar(Vec3 world, float width, float height, const std::string& texture, Color tint) const;
  Vec3 headPosition() const;
  // The bones from the head up to the body seldom move relative to it (no clip animates them),
  // so where the head sits in the body's frame and how its parent is turned relative to the
  // body are worked out once and again only when a bone's local pose changes. False when the
  // head is not below this body, the chain is too deep, or a bone is scaled.
  bool headRigPlain(const Transform& head) const;

  // BodyFrame's shortcut for this body, looked at again only when the parent or its pose
  // version changes.
  bool bodyWorldIsLocal() const {
    const Transform* p = transform().parent();
    if (!p) return true;
    if (p == restParent_ && p->poseVersion() == restParentVersion_) return restParentAtRest_;
    return bodyWorldIsLocalAgain(p);
  }
  bool bodyWorldIsLocalAgain(const Transform* parent) const;
  BodyFrame body() const { return BodyFrame::of(transform(), bodyWorldIsLocal()); }
  Vec3 bodyAt() const { return BodyFrame::positionOf(transform(), bodyWorldIsLocal()); }

  // Tags are compared as views: lengths first, with no strlen of the literal on every call.
  bool isHuman() const { return std::string_view(gameObject().tag) == "PlayerTeam1"; }
  bool isComputer() const { return std::string_view(gameObject().tag) == "OponentTeam"; }
  bool holdsBall() const;
  fb::Ball* ball() const;
  CoreGame* controller() const;

  struct HeadRig {
    static constexpr std::size_t kMaxBones = 8;
    struct Bone {
      const Transform* t = nullptr;
      Vec3 position{0};
      Quat rotation{1, 0, 0, 0};
      Vec3 scale{1};
    };
    const Transform* head = nullptr;
    Vec3 headAt{0};  // the head bone's own local position
    std::array<Bone, kMaxBones> bones{};
    std::size_t count = 0;
    bool plain = false;
    Vec3 offset{0};                  // the head's position in the body's frame
    Quat parentInverse{1, 0, 0, 0};  // inverse of the head's parent's turn relative to the body
    bool unturned = true;            // and that turn is none: the bones between are all unturned
  };

  // The cached pointers are only compared with live ones, never followed.
  mutable HeadRig rig_;
  mutable const Transform* restParent_ = nullptr;
  mutable uint32_t restParentVersion_ = 0;
  mutable bool restParentAtRest_ = false;
  mutable Animation* animation_ = nullptr;
  // The point faceLevel last looked at and the body's pose version right after.
  Vec3 facedAt_{0};
  uint32_t facedVersion_ = 0;
  bool facedValid_ = false;
  KeyId shootKey_;
  int shownBarPosition_ = 0;  // the power bar's width before this frame's measure: drawn one pass late
  mutable ClipIds<static_cast<std::size_t>(Clip::Count)> clipIds_{kClipNames};
  mutable const AnimationPlayer* statesOf_ = nullptr;
  mutable const ClipState* statesAt_ = nullptr;
  mutable const ClipState* statesEnd_ = nullptr;
  mutable std::array<ClipState*, static_cast<std::size_t>(Clip::Count)> clipStates_{};
};

void registerPlayer();

}  // namespace fb

// A goalkeeper of either side (tag "GoalKeeper" or "GoalKeeper_Opponent"): guards its spot
// facing the ball, rushes out at a loose or enemy ball nearby, catches at three heights, dives
// when its GoalKeeperJumper child says so, and restarts play with a hand throw to a team-mate.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_types.h"
#include "platform/animation.h"
#include "platform/component.h"

namespace fb {

class Ball;
class CapsuleCollider;
class CoreGame;
class Goal;
class ParticleSystem;
class Rigidbody;

class GoalKeeper final : public Component {
 public:
  std::string hitGround;
  std::string kick;
  float accelerationValue = 3.0f;
  GoalKeeper_State state = GoalKeeper_State::RESTING;
  bool despeje = false;
  Ref<Goal> goal;
  Ref<GameObject> centro_campo;
  Ref<fb::Ball> Ball;
  Vec3 initial_Position{0};
  Transform* hand_bone = nullptr;
  float timeToSacar = 1.0f;
  Ref<CapsuleCollider> capsuleCollider;
  Transform* headTransform = nullptr;
  float currentAcceleration = 0;
  Ref<ParticleSystem> smoke;
  float radiusCapsule = 0;
  Quat initialRotation{1, 0, 0, 0};
  Ref<CoreGame> coreGame;
  float altura = 0;
  float distanceToJump = 0;
  std::vector<GameObject*> players;
  std::vector<GameObject*> oponents;
  // The throw's force is tuned for a ball of this mass and scaled to the ball in play, so a
  // light match ball is not fired off at hundreds of metres a second.
  float throwMass = 6.0f;

  static constexpr float kRushRadius = 5.0f;
  static constexpr float kHomeRadius = 0.5f;
  static constexpr float kReturnSpeed = 5.0f;
  static constexpr float kThrowRelease = 0.65f;
  static constexpr float kThrowGain = 500.0f;
  static constexpr float kDiveSlidePhase = 0.45f;
  static constexpr float kHitGroundTime = 0.6f;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;
  void onContactStart(const Collision& c) override;
  void onContactStay(const Collision& c) override;

  GoalKeeper_State GetState() const { return state; }
  void SetState(GoalKeeper_State s) { state = s; }
  // Components never leave their object, so the sibling found once stays valid.
  Animation* animation() const {
    if (!animation_) [[unlikely]]
      findAnimation();
    return animation_;
  }

  static Transform* SearchHierarchyForBone(Transform* current, std::string_view name);
  void _eventHitGround();
  void TurnControlPlayer(Vec3 target);
  Vec3 SetPlayerToPassWithHand();
  GameObject* SearchPlayerNearBall(const std::vector<GameObject*>& arrayPlayers) const;
  void SelectWalkOrPlay(float result);

  // One of the four dive clips is playing (CoreGame::CheckIfGKisFlying asks the same).
  bool isDiving() const;
  static bool isDive(GoalKeeper_State s);
  // The head bone lies on its side: aimed along toBall (then turned by the keeper's rotation at
  // the start), its roll is replaced by a quarter turn about its forward axis, as if its euler
  // angles were set to (pitch, yaw, -90).
  static Quat headAim(Vec3 toBall, Quat initialRotation);
  // The turn about the vertical alone whose forward axis points along `level` (y zero, length
  // not): lookRotation's, from the half angles of the yaw.
  static Quat facing(Vec3 level);
  static Quat facing(Vec3 level, float length);  // length: glm::length(level), already known
  // The yaw the late step stands the keeper up at: eulerFromQuat(q).y to the bit. It is written
  // back every frame, also to a keeper already upright; play depends on that rewrite (a keeper
  // left as it was concedes differently), so it stays.
  static float uprightYaw(Quat q);
  bool isHomeKeeper() const { return gameObject().tag == "GoalKeeper"; }

 private:
  // The clips the keeper plays, by their place in kClipNames.
  enum class Clip : std::size_t {
    GuardRest, Rest, Running, Walk, Save, SaveDown, SaveUp, RaiseBall, ThrowUp,
    ClearLeftUp, ClearLeftDown, ClearRightUp, ClearRightDown, Count
  };
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Clip::Count)> kClipNames = {
      "gk_guard_rest", "rest", "running", "walk", "gk_save", "gk_save_down",
      "gk_save_up", "gk_raise_ball", "gk_throw_up", "gk_clear_left_up", "gk_clear_left_down",
      "gk_clear_right_up", "gk_clear_right_down"};
  static Clip diveClip(GoalKeeper_State s);
  // Inline: the keeper asks about its clips several times a frame. The ids are looked up again
  // when the player or its number of clips changed, with the look-up itself out of line so that
  // the question stays a few instructions.
  ClipId clipId(Clip c) const {
    const Animation* a = animation();
    if (!a) return kNoClip;
    clipIds_.check(a->player());
    return checkedId(c);
  }
  // The player with its ids checked, or nullptr without an animation: the frame step asks it
  // once and reads the ids directly after (playing or turning a clip adds none).
  AnimationPlayer* checkedPlayer() const {
    Animation* a = animation();
    if (!a) return nullptr;
    AnimationPlayer& p = a->player();
    clipIds_.check(p);
    return &p;
  }
  ClipId checkedId(Clip c) const { return clipIds_.id(static_cast<std::size_t>(c)); }
  [[gnu::cold, gnu::noinline]] void findAnimation() const;
  const ClipState* clipState(Clip c) const {
    const Animation* a = animation();
    return a ? a->player().clip(clipId(c)) : nullptr;
  }
  void play(Clip clip) {
    if (Animation* a = animation()) a->player().play(clipId(clip));
  }
  bool playing(Clip clip) const {
    const Animation* a = animation();
    return a && a->player().isPlaying(clipId(clip));
  }

  // The ball is resolved once a frame and handed to the steps that read it most.
  void stepResting(fb::Ball& ball, AnimationPlayer* anim);
  void stepGoOrigin(AnimationPlayer* anim);
  void stepStoleBall(fb::Ball& ball, AnimationPlayer* anim);
  // SelectWalkOrPlay(currentAcceleration) with the player checkedPlayer gave.
  void walkOrRun(AnimationPlayer* anim);
  void stepCatch(Clip clip, float reach, bool kinematic, GoalKeeper_State next);
  void stepUpWithBall();
  void stepPassHand();
  void stepDive();
  void release();
  void run(float speed);
  // TurnControlPlayer(target) then run(speed), with the keeper's pose written once.
  void turnAndRun(Vec3 target, float speed);
  // The turn TurnControlPlayer makes (degrees about the vertical), its speed cut already.
  // worldIsLocal: at the root, or below a root at rest (the world pose is the local one).
  float turnToward(Vec3 target, bool worldIsLocal);
  void afterRun();  // run's smoke and speed-up
  void holdBall(Vec3 at, bool kinematic);
  void faceCentre();
  void setCapsuleAxis(int direction);
  void setCapsuleCentre(Vec3 centre);
  void standCapsule();  // upright, at the standing centre
  void stopSmoke();
  void playKick();
  void beginThrow(float holdMin, float holdMax);
  bool isBall(const Collision& c) const;
  Rigidbody* ballBody() const;
  float rushSpeed() const;

  // Whether the parent (if any) sits at the identity, kept until its pose version moves (it
  // does on the first change after a read).
  bool worldIsLocal() const {
    const Transform* p = transform().parent();
    if (!p) return true;
    if (p != identityParent_ || p->poseVersion() != identityVersion_) [[unlikely]]
      lookAtParent(*p);
    return parentIsIdentity_;
  }
  [[gnu::cold, gnu::noinline]] void lookAtParent(const Transform& p) const;
  // The upright rewrite of a keeper whose world pose is its local one; false (nothing written)
  // for the few yaws it leaves to setEulerAngles.
  static bool standAtYaw(Transform& self, float yaw);
  mutable const Transform* identityParent_ = nullptr;
  mutable std::uint32_t identityVersion_ = 0;
  mutable bool parentIsIdentity_ = false;
  mutable Animation* animation_ = nullptr;
  mutable ClipIds<static_cast<std::size_t>(Clip::Count)> clipIds_{kClipNames};
};

void registerGoalKeeper();

}  // namespace fb

// The match ball: a dynamic body that records who holds it (owner) and which player of the
// human side the user steers (inputPlayer). It reads the user's stick and buttons, re-selects
// the controlled player every half second and the opposing presser every frame, keeps a held
// ball at the holder's feet, steers a pass toward its receiver, and, when the frames are drawn,
// moves its shadow and the selection marker (play never reads them).
#pragma once

#include <cmath>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/physics_scene.h"

namespace fb {

class CoreGame;
class Player;
class SphereCollider;

// Lengths of world points in a ball's own frame, its pose read once for a scan over players.
// A ball at the top of the scene with a uniform scale has a frame that is the world turned and
// scaled: the world distance over the scale, without inverting its matrix.
class BallFrame {
 public:
  // Inline, like length: the keepers measure the ball's distance every frame.
  explicit BallFrame(const Transform& ball) : ball_(ball) {
    Vec3 s = ball.localScale();
    inWorld_ = !ball.parent() && s.x == s.y && s.y == s.z && s.x > 0;
    if (!inWorld_) return;
    at_ = ball.position();
    scale_ = s.x;
  }
  // Inline: a scan measures every player of a list with it, every frame.
  float length(Vec3 worldPoint) const {
    return inWorld_ ? glm::length(worldPoint - at_) / scale_ : glm::length(ball_.inverseTransformPoint(worldPoint));
  }

 private:
  const Transform& ball_;
  Vec3 at_{0};
  float scale_ = 1;
  bool inWorld_ = false;
};

class Ball final : public Component {
 public:
  Ref<GameObject> owner;
  Ref<GameObject> inputPlayer;
  Ref<GameObject> shadowBall;          // the object tagged "ShadowBall"
  Ref<GameObject> blobPlayerSelected;  // the marker tagged "PlayerSelected"
  float timeToSelectAgain = 0;
  Ref<GameObject> lastCandidatePlayer;
  float fHorizontal = 0, fVertical = 0;
  bool bPassButton = false;
  bool bShootButton = false;
  bool pressiPhoneShootButton = false;
  bool pressiPhonePassButton = false;
  bool pressiPhoneShootButtonEnded = false;
  Ref<CoreGame> coreGame;
  float timeShootButtonPressed = 0;
  bool isPassing = false;
  Ref<GameObject> passingDest;
  int player_collider = 0;
  // The box the ball must stay in (the boards, the nets, the roof). A ball squeezed out of it
  // between a player and a board is put back on the pitch where it left, at rest.
  Vec3 playAreaMin{-10.6f, -0.5f, -21.5f};
  Vec3 playAreaMax{10.6f, 12.5f, 21.5f};
  // No flight rises above this (metres, the ball's centre): an upward speed that would carry
  // it higher is cut to the one whose top is here. Kicks stay well under it; what reaches it
  // is a ball the solver flung off a player's body.
  float maxFlightHeight = 11.5f;
  Vec3 playAreaReturnMin{-9.5f, 0.11f, -19.5f};
  Vec3 playAreaReturnMax{9.5f, 0.11f, 19.5f};

  // Who held the ball the last time the shoot control was held with someone holding it.
  GameObject* playerPressing() const { return playerPressing_.get(); }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;
  // True if the ball had left the play area and was put back. In line: it is asked once a frame
  // and once a step, and out of line its call cost as much as the test.
  [[gnu::always_inline]] bool keepInPlayArea() {
    Vec3 p = transform().position();
    bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (finite && glm::all(glm::greaterThanEqual(p, playAreaMin)) && glm::all(glm::lessThanEqual(p, playAreaMax)))
      return false;
    putBackInPlayArea(p, finite);
    return true;
  }
  void limitRise();
  void onContactStart(const Collision& c) override;
  void onLateFrame() override;

  void ActivateNearestPlayer();
  void ActivateNearestOponent();
  // Which of the user's controls the ball listens to, whatever raised them (on-screen control,
  // key or pad): a training task opens only some of them.
  bool stickEnabled = true, passEnabled = true, shootEnabled = true;

  // The endings of training tasks 2 and 5, called after a delay by the contact rules: the
  // completion panel with all its stars, or the failure screen.
  void Level_win_for_Level_2_Training_Mode();
  void Level_Failed_Training_Mode();

  // Components never leave their object, so the sibling found once stays valid.
  Rigidbody* body() const {
    if (!body_) [[unlikely]]
      findBody();
    return body_;
  }
  float radius() const;  // of its sphere collider
  // The length of a world point in the ball's own frame, the measure the selection rules use.
  float localDistance(Vec3 worldPoint) const { return BallFrame(transform()).length(worldPoint); }
  // How far toward `to` the ball can be moved by hand before it would meet a board, a post or
  // a body: moving it there never puts it inside anything.
  Vec3 reachableToward(Vec3 to) const;

 private:
  friend void registerBall();
  void readInput();
  // The rare half of keepInPlayArea, out of line so that the test made twice a step stays a few
  // instructions.
  [[gnu::cold, gnu::noinline]] void putBackInPlayArea(Vec3 p, bool finite);
  void carry(GameObject& holder, Player& p);
  // The two selections with the controller resolved once by the frame step.
  void selectNearestPlayer(CoreGame& core);
  void pressNearestOponent(CoreGame& core);
  CoreGame* controller() const;
  // Out of line, so the callers of body() carry no look-up.
  [[gnu::cold, gnu::noinline]] void findBody() const;

  Ref<GameObject> playerPressing_;
  mutable Rigidbody* body_ = nullptr;
  mutable const SphereCollider* sphere_ = nullptr;  // found once, like the body
  AxisId vertical_, horizontal_;
  KeyId passKey_, shootKey_;
  ButtonId fire1_, fire2_;
};

void registerBall();

}  // namespace fb

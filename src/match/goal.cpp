/*
 * Turns the ball's entry into the goal's trigger into a score and a change of match phase. The
 * trigger handler lets only the ball through, asks counts() whether the entry is a goal, and
 * credits a side by the tag of the keeper guarding this goal. It then shows that side's banner,
 * which a delayed call hides two seconds later.
 */
#include "match/goal.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "state/saved_keys.h"

namespace fb {

void Goal::onStart() {
  if (GameObject* k = goalKeeper.get())
    if (GoalKeeper* gk = k->getComponent<GoalKeeper>()) gk->goal = this;
  Ball = scene().findObjectOfType<fb::Ball>();
}

bool Goal::counts(const fb::Ball& ball) const {
  Rigidbody* body = ball.body();
  Vec3 v = body ? body->velocity() : Vec3(0);
  // Measured in the goal's own frame, so it holds whichever way the goal faces. A local z speed of
  // -2 counts at once; -0.3, or a ball without a body, is left to the owner test.
  if (transform().inverseTransformDirection(v).z < -0.5f) return true;
  // A player dribbling into the net scores; a keeper holding the ball does not.
  GameObject* owner = ball.owner.get();
  return owner && findComponent<Player>(*owner);
}

CoreGame* Goal::cameraController() const {
  GameObject* camera = scene().findWithTag("MainCamera");
  return camera ? findComponent<CoreGame>(*camera) : nullptr;
}

void Goal::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Ball") return;
  fb::Ball* ball = other.gameObject().getComponentInParent<fb::Ball>();
  if (!ball || !counts(*ball)) return;
  // The scene makes both the same controller; either one serves when the other is missing.
  CoreGame* camera = cameraController();
  CoreGame* core = ingame ? ingame.get() : camera;
  CoreGame* phase = camera ? camera : core;
  if (!core) return;
  // Released only after counts(), which reads the owner to recognise a dribbled goal.
  ball->owner.reset();
  GameObject* keeper = goalKeeper.get();
  if (keeper && core->state != InGameState::GOAL) {
    // The tag names the side that conceded, so a ball past the opponent's keeper is a home goal.
    // Any other tag credits nobody.
    bool homeScored = keeper->tag == "GoalKeeper_Opponent";
    bool awayScored = keeper->tag == "GoalKeeper";
    if (homeScored || awayScored) {
      if (homeScored) {
        core->score_local++;
        core->scoredbylocal = true;
        core->scoredbyvisiting = false;
      } else {
        core->score_visiting++;
        core->scoredbylocal = false;
        core->scoredbyvisiting = true;
      }
      if (AudioSource* s = gameObject().getComponent<AudioSource>()) s->Play();
      if (GameObject* banner = (homeScored ? core->User_Goal_Img : core->Opponent_Goal_Img).get())
        banner->setActive(true);
      // The string has to match the operation name given in registerGoal.
      invoke("Disable_Goal_Img", 2.0f);
      if (homeScored) {
        PrefStore& prefs = Engine::current().prefs();
        // The saved running total of home goals, not this match's score: 41 saved becomes 42, and
        // 42 is reported.
        int goals = readInt(prefs, keys::Goals) + 1;
        writeInt(prefs, keys::Goals, goals);
        Engine& e = Engine::current();
        e.services().leaderboard->reportScore(e.resources().setting("leaderboardId", kLeaderboardId), goals);
      }
    }
  }
  // Cleared together with the phase change, so no time left from the previous phase carries into
  // PRE_GOAL.
  phase->timeToChangeState = 0;
  phase->state = InGameState::PRE_GOAL;
}

void Goal::Disable_Goal_Img() {
  CoreGame* core = ingame ? ingame.get() : cameraController();
  if (!core) return;
  // Both banners are hidden, so the call need not know which side scored.
  if (GameObject* g = core->User_Goal_Img.get()) g->setActive(false);
  if (GameObject* g = core->Opponent_Goal_Img.get()) g->setActive(false);
}

void registerGoal() {
  registerType<Goal>("Goal")
      .field("Ball", &Goal::Ball)
      .field("goalKeeper", &Goal::goalKeeper)
      .field("ingame", &Goal::ingame)
      .field("red", &Goal::red)
      .field("arrayOriginalVertices", &Goal::arrayOriginalVertices)
      .field("goal_sound", &Goal::goal_sound)
      .op("Disable_Goal_Img", &Goal::Disable_Goal_Img);
}

}  // namespace fb

#include "match/goal.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "progression/saved_keys.h"

namespace fb {

void Goal::onStart() {
  if (GameObject* k = goalKeeper.get())
    if (GoalKeeper* gk = k->getComponent<GoalKeeper>()) gk->goal = this;
  Ball = scene().findObjectOfType<fb::Ball>();
}

bool Goal::counts(const fb::Ball& ball) const {
  Rigidbody* body = ball.body();
  Vec3 v = body ? body->velocity() : Vec3(0);
  if (transform().inverseTransformDirection(v).z < -0.5f) return true;
  // A player dribbling into the net scores; a keeper holding the ball does not.
  GameObject* owner = ball.owner.get();
  return owner && owner->getComponent<Player>();
}

void Goal::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Ball") return;
  fb::Ball* ball = other.gameObject().getComponentInParent<fb::Ball>();
  CoreGame* core = ingame.get();
  if (!ball || !core || !counts(*ball)) return;
  ball->owner.reset();
  GameObject* keeper = goalKeeper.get();
  // The phase is changed through the controller on the main camera, which is the same one.
  if (keeper && core->state != InGameState::GOAL) {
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
      invoke("Disable_Goal_Img", 2.0f);
      if (homeScored) {
        PrefStore& prefs = Engine::current().prefs();
        int goals = readInt(prefs, keys::Goals) + 1;
        writeInt(prefs, keys::Goals, goals);
        Engine& e = Engine::current();
        e.services().leaderboard->reportScore(e.resources().setting("leaderboardId", kLeaderboardId), goals);
      }
    }
  }
  core->timeToChangeState = 0;
  core->state = InGameState::PRE_GOAL;
}

void Goal::Disable_Goal_Img() {
  CoreGame* core = ingame.get();
  if (!core) return;
  if (GameObject* g = core->User_Goal_Img.get()) g->setActive(false);
  if (GameObject* g = core->Opponent_Goal_Img.get()) g->setActive(false);
}

void registerGoal() {
  registerType<Goal>("Goal")
      .field("Ball", &Goal::Ball)
      .field("goalKeeper", &Goal::goalKeeper)
      .field("ingame", &Goal::ingame)
      .op("Disable_Goal_Img", &Goal::Disable_Goal_Img);
}

}  // namespace fb

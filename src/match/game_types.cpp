#include "match/game_types.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "match/scorer_time_hud.h"
#include "platform/platform_types.h"
#include "progression/saved_keys.h"

namespace fb {

void registerGameTypes() {
  // Live components point at their type's entry, so the registry is filled once per process.
  static bool done = false;
  if (done) return;
  done = true;
  registerPlatformTypes();
  registerCoreGame();
  registerBall();
  registerPlayer();
  registerGoalKeeper();
  registerGoal();
  registerScorerTimeHUD();
  registerRunState();
}

}  // namespace fb

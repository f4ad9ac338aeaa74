/*
 * Fills the type registry by calling one register function after another: the platform's types,
 * then the match components, then the front end's types and the run state. Each such function ties
 * a type to a name and lists its fields and callable operations, as registerfollow does under the
 * name "follow". Nothing is created here; the calls only describe types.
 */
#include "match/game_types.h"

#include "frontend/frontend_types.h"
#include "match/area.h"
#include "match/ball.h"
#include "match/campositionsetting.h"
#include "match/core_game.h"
#include "match/follow.h"
#include "match/goal.h"
#include "match/goal_hud.h"
#include "match/goal_keeper.h"
#include "match/goal_keeper_jumper.h"
#include "match/material_sound.h"
#include "match/my_camera.h"
#include "match/mypas.h"
#include "match/pass.h"
#include "match/pause_resume_hud.h"
#include "match/pause_script.h"
#include "match/player.h"
#include "match/rotate_selector.h"
#include "match/referee.h"
#include "match/score_hud.h"
#include "match/scorer_time_hud.h"
#include "match/shadow.h"
#include "match/shoot.h"
#include "match/shoot_test.h"
#include "match/spring_collider.h"
#include "match/stadium_choice.h"
#include "platform/platform_types.h"
#include "progression/saved_keys.h"

namespace fb {

void registerGameTypes() {
  // Live components point at their type's entry, so the registry is filled once per process.
  static bool done = false;
  if (done) return;
  // Set before the calls below, so a repeated call returns at once. It is a plain bool with no
  // lock, so the first call has to finish before another thread may make one.
  done = true;
  registerPlatformTypes();
  registerCoreGame();
  registerBall();
  registerPlayer();
  registerRotateSelector();
  registerGoalKeeper();
  registerGoalKeeperJumper();
  registerGoal();
  registerScorerTimeHUD();
  registerScoreHUD();
  registerArea();
  registerSpringCollider();
  registerMaterialSound();
  registerShadow();
  registerReferee();
  registerGoalHUD();
  registerShoot();
  registerPass();
  registerPauseScript();
  registerPauseResumeHUD();
  registermypas();
  registerShootTest();
  registerMyCamera();
  registercampositionsetting();
  registerfollow();
  registerStadiumChoice();
  registerFrontendTypes();
  registerRunState();
}

}  // namespace fb

/*
 * Gathers the match components' separate register functions into one call, so start-up code needs
 * to know a single entry point. Each function ties a class to the type name, fields and operations
 * it is known by at run time, as GoalKeeperJumper, MaterialSound and Pass do in their own sources.
 */
#include "match/match_registration.h"

#include "match/area.h"
#include "match/ball.h"
#include "match/campositionsetting.h"
#include "match/controls_options.h"
#include "match/core_game.h"
#include "match/follow.h"
#include "match/full_time_panel.h"
#include "match/full_time_view.h"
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

namespace fb {

// A component's register function has no effect until it is called, so a new match component needs
// its include above and a call here.
void registerMatchTypes() {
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
  registerFullTimeView();
  registerFullTimePanel();
  registerControlsOptions();
  registerStadiumChoice();
}

}  // namespace fb

// The enumerations the whole match shares, stored as 32-bit integers, with the names scene
// files and probes use for them.
#pragma once

#include <cstdint>

#include "platform/registry.h"

namespace fb {

// The camera follows play only in PLAYING and PREPARE_TO_KICK_OFF.
enum class InGameState : int32_t {
  CAMERA_SHOW = 0,
  PLAYING = 1,
  TRAINING = 2,
  TRAINING_FINISH = 3,
  PREPARE_TO_KICK_OFF = 4,
  KICK_OFF = 5,
  PRE_GOAL = 6,
  GOAL = 7,
};

enum class eKindCompetition : int32_t { FRIENDLY = 0, ONLINE = 1 };
// Selects the keeper's dive limit (1, 3 or 5) and the computer players' running speeds.
enum class LevelOfDifficulty : int32_t { EASY = 0, MEDIUM = 1, HARD = 2 };
// Sets how far a player's home position moves ahead of a team-mate on the ball: 5 for an attacker,
// 2 for a middler, -2 for a defender.
enum class TypePlayer : int32_t { DEFENDER = 0, MIDDLER = 1, ATTACKER = 2 };

// Player::stepState dispatches on this each frame; a value without a case there leaves the player
// idle.
enum class Player_State : int32_t {
  PREPARE_TO_KICK_OFF = 0,
  KICK_OFFER = 1,
  RESTING = 2,
  GO_ORIGIN = 3,
  CONTROLLING = 4,
  PASSING = 5,
  SHOOTING = 6,
  MOVE_AUTOMATIC = 7,
  ONE_STEP_BACK = 8,
  STOLE_BALL = 9,
  OPONENT_ATTACK = 10,
  PICK_BALL = 11,
  CHANGE_DIRECTION = 12,
  SAQUE_BANDA = 13,
  SAQUE_CORNER = 14,
  TACKLE = 15,
  WAITING_FOR_PASS = 16,
  CELEBRATION = 17,
  SAD = 18,
};

// The dive sensor picks a RASO jump when the predicted ball height is below 1 in the keeper's
// frame.
enum class GoalKeeper_State : int32_t {
  RESTING = 0,
  GO_ORIGIN_GOALKEEPER = 1,
  STOLE_BALL = 2,
  GET_BALL = 3,
  GET_BALL_DOWN = 4,
  GET_BALL_UP = 5,
  UP_WITH_BALL = 6,
  PASS_HAND = 7,
  SAQUE_PUERTA = 8,
  JUMP_LEFT = 9,
  JUMP_RIGHT = 10,
  JUMP_LEFT_RASO = 11,
  JUMP_RIGHT_RASO = 12,
};

// Without extern, a const at namespace scope would be private to each source file.
extern const EnumNames kInGameStateNames;
extern const EnumNames kKindCompetitionNames;
extern const EnumNames kDifficultyNames;
extern const EnumNames kTypePlayerNames;
extern const EnumNames kPlayerStateNames;
extern const EnumNames kGoalKeeperStateNames;

}  // namespace fb

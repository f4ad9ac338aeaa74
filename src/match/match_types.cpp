/*
 * Pairs each enumerator's spelling with its integer, one table per enumeration. The numbers are
 * written out by hand, so an enumerator added or renumbered in the header must be changed here as
 * well.
 */
#include "match/match_types.h"

namespace fb {

const EnumNames kInGameStateNames = {{"CAMERA_SHOW", 0}, {"PLAYING", 1}, {"TRAINING", 2},
                                     {"TRAINING_FINISH", 3}, {"PREPARE_TO_KICK_OFF", 4}, {"KICK_OFF", 5},
                                     {"PRE_GOAL", 6}, {"GOAL", 7}};
const EnumNames kKindCompetitionNames = {{"FRIENDLY", 0}, {"ONLINE", 1}};
const EnumNames kDifficultyNames = {{"EASY", 0}, {"MEDIUM", 1}, {"HARD", 2}};
const EnumNames kTypePlayerNames = {{"DEFENDER", 0}, {"MIDDLER", 1}, {"ATTACKER", 2}};
// Names are unique only within one table: STOLE_BALL is 9 here but 2 for a goalkeeper, and RESTING
// is 2 here but 0 there, so a lookup must use the table of the right enumeration.
const EnumNames kPlayerStateNames = {
    {"PREPARE_TO_KICK_OFF", 0}, {"KICK_OFFER", 1},   {"RESTING", 2},      {"GO_ORIGIN", 3},
    {"CONTROLLING", 4},         {"PASSING", 5},      {"SHOOTING", 6},     {"MOVE_AUTOMATIC", 7},
    {"ONE_STEP_BACK", 8},       {"STOLE_BALL", 9},   {"OPONENT_ATTACK", 10}, {"PICK_BALL", 11},
    {"CHANGE_DIRECTION", 12},   {"SAQUE_BANDA", 13}, {"SAQUE_CORNER", 14}, {"TACKLE", 15},
    {"WAITING_FOR_PASS", 16},   {"CELEBRATION", 17}, {"SAD", 18}};
const EnumNames kGoalKeeperStateNames = {
    {"RESTING", 0},       {"GO_ORIGIN_GOALKEEPER", 1}, {"STOLE_BALL", 2},     {"GET_BALL", 3},
    {"GET_BALL_DOWN", 4}, {"GET_BALL_UP", 5},          {"UP_WITH_BALL", 6},   {"PASS_HAND", 7},
    {"SAQUE_PUERTA", 8},  {"JUMP_LEFT", 9},            {"JUMP_RIGHT", 10},    {"JUMP_LEFT_RASO", 11},
    {"JUMP_RIGHT_RASO", 12}};

}  // namespace fb

// The rules of the two ladders and of the coin balance, apart from the screens that apply
// them, so each rule is one function: career progress u runs 1 to 10 (0 before the level
// screen first opens), training progress t runs 1 to 5 (6 only through a rewarded ad at 5).
// Saved values outside those ranges are clamped with one log line.
#pragma once

#include <vector>

#include "platform/pref_store.h"

namespace fb::ladder {

inline constexpr int kLastCareerLevel = 10;
inline constexpr int kLastTrainingLevel = 5;
inline constexpr int kMaxTrainingCount = 6;
inline constexpr int kTrainingLevels = 5;  // training tasks 1 to 5 (Selected_Level_No)

// "Unlocked_Levels_Of_Panel1", clamped to 0..10; "Unlocked_Levels_Of_Training_Mode", 0..6.
int careerProgress(const PrefStore& s);
int trainingProgress(const PrefStore& s);
// The coin balance, never negative (a bad value reads as 0).
int coins(const PrefStore& s);

// Balance arithmetic that saturates at the largest int instead of overflowing.
int addCoins(int balance, int amount);
int doubleCoins(int balance);

// The reward of career progress u; 0 with a log line when the table has no entry for it.
int levelReward(const std::vector<int>& rewards, int u);

struct CareerStep {
  int coins;     // the new balance
  int progress;  // the new u: one more, but never past 10
  int trophy;    // Level_no_to_Enable_Trophy: u + 1
};
CareerStep careerNext(int balance, int u, const std::vector<int>& rewards);

struct TrainingStep {
  int progress;       // the new t
  int selectedLevel;  // the task Next loads
  int trophy;         // Level_no_to_Enable_Trophy: t + 1
  bool careerOpens;   // "IsTrainingModeCompleted" becomes 1
  bool allDone;       // the ladder was already full: Next leads home
};
TrainingStep trainingNext(int t, int selectedLevel);
// The step taken: the run state's selected level and trophy flag and the saved progress (and
// the career's opening) follow trainingNext of the saved progress and the selected level.
TrainingStep takeTrainingStep(PrefStore& s);

// The count step of a training win and of a rewarded video for a training level: one more
// while t is at most 5, except that 4 stays 4 (neither opens the last task; only Next does).
int trainingCountStep(int t);

}  // namespace fb::ladder

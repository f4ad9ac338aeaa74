/*
 * Reads saved progress within its limits and works out the next step as plain values. The
 * arithmetic and the two Next functions touch no storage; takeTrainingStep alone writes the run
 * state and the store.
 */
#include "progression/ladder.h"

#include <climits>

#include "platform/log.h"
#include "state/player_options.h"
#include "state/saved_keys.h"

namespace fb::ladder {

namespace {

// The store is not corrected: a career value of 14 reads as 10 and is logged again on each read
// until something writes a new one.
int clamped(const PrefStore& s, const SavedKey& k, int lo, int hi) {
  const int v = readInt(s, k);
  if (v >= lo && v <= hi) return v;
  const int fixed = v < lo ? lo : hi;
  logLine("saved \"%s\" = %d is outside %d..%d; using %d", k.name, v, lo, hi, fixed);
  return fixed;
}

}  // namespace

int careerProgress(const PrefStore& s) { return clamped(s, keys::Unlocked_Levels_Of_Panel1, 0, kLastCareerLevel); }

int trainingProgress(const PrefStore& s) {
  return clamped(s, keys::Unlocked_Levels_Of_Training_Mode, 0, kMaxTrainingCount);
}

int coins(const PrefStore& s) { return readCoins(s); }

// Since amount is positive, INT_MAX - amount cannot overflow, while testing the finished sum would
// come too late.
int addCoins(int balance, int amount) {
  if (balance < 0) balance = 0;
  if (amount <= 0) return balance;
  return balance > INT_MAX - amount ? INT_MAX : balance + amount;
}

// 1073741823 still doubles to 2147483646; one more coin would pass the limit.
int doubleCoins(int balance) {
  if (balance > INT_MAX / 2) {
    logLine("coins: doubling %d would overflow; the balance stays at the largest value", balance);
    return INT_MAX;
  }
  return balance < 0 ? 0 : balance * 2;
}

int levelReward(const std::vector<int>& rewards, int u) {
  if (u < 0 || u >= static_cast<int>(rewards.size())) {
    logLine("coins: no level reward for career progress %d (the table has %d entries); paying 0", u,
            static_cast<int>(rewards.size()));
    return 0;
  }
  return rewards[static_cast<size_t>(u)];
}

// The reward is looked up with the old u. From 9 both progress and trophy become 10; from 10
// progress stays 10 but trophy becomes 11, the value that brings up the career trophy.
CareerStep careerNext(int balance, int u, const std::vector<int>& rewards) {
  CareerStep step;
  step.coins = addCoins(balance, levelReward(rewards, u));
  step.trophy = u + 1;
  step.progress = u + 1 <= kLastCareerLevel ? u + 1 : u;
  return step;
}

// From t = 4 progress becomes 5 and the career opens; from 5 it stays 5 and allDone is set.
TrainingStep trainingNext(int t, int selectedLevel) {
  TrainingStep step{};
  step.trophy = t + 1;
  if (t + 1 <= kLastTrainingLevel) {
    step.progress = t + 1;
    // The selected task need not match t: with t = 2 and task 5 selected this gives 6, which is
    // cut to 5 below.
    step.selectedLevel = selectedLevel + 1;
    step.careerOpens = t + 1 == kLastTrainingLevel;
  } else {
    step.progress = t;
    step.selectedLevel = selectedLevel;
    step.allDone = true;
    step.careerOpens = true;
  }
  // The task loaded next must be one of the five.
  if (step.selectedLevel > kTrainingLevels) step.selectedLevel = kTrainingLevels;
  if (step.selectedLevel < 1) step.selectedLevel = 1;
  return step;
}

// So 3 gives 4, 4 stays 4, 5 gives 6 and 6 stays 6.
int trainingCountStep(int t) {
  if (t > kLastTrainingLevel) return t;
  return t + 1 == kLastTrainingLevel ? t : t + 1;
}

TrainingStep takeTrainingStep(PrefStore& s) {
  const TrainingStep step = trainingNext(trainingProgress(s), RunState::Selected_Level_No);
  RunState::Selected_Level_No = step.selectedLevel;
  RunState::Level_no_to_Enable_Trophy = step.trophy;
  writeInt(s, keys::Unlocked_Levels_Of_Training_Mode, step.progress);
  if (step.careerOpens) writeInt(s, keys::IsTrainingModeCompleted, 1);
  return step;
}

}  // namespace fb::ladder

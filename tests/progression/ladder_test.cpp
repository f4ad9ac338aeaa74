// The ladders' and the balance's rules, one table each: career Next at every edge of the
// progress, the training steps of Next, of a win and of a rewarded video, and coin arithmetic
// that never overflows or goes negative.
#include "progression/ladder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/pref_store.h"

namespace fb {
namespace {

const std::vector<int> kRewards = {100, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600};

TEST(LadderTest, CareerNextPaysTheRewardOfTheProgressAndOpensOneMoreLevelUpToTen) {
  struct Case {
    int balance, u;
    int coins, progress, trophy;
  } cases[] = {
      {0, 0, 100, 1, 1},  // a quick match won before the level screen ever opened
      {100, 3, 300, 4, 4},
      {1000, 9, 1500, 10, 10},
      {1000, 10, 1600, 10, 11},             // the last level again: paid, progress stays, trophy due
      {INT_MAX - 50, 10, INT_MAX, 10, 11},  // the balance saturates
  };
  for (const Case& c : cases) {
    const ladder::CareerStep s = ladder::careerNext(c.balance, c.u, kRewards);
    EXPECT_EQ(s.coins, c.coins) << c.u;
    EXPECT_EQ(s.progress, c.progress) << c.u;
    EXPECT_EQ(s.trophy, c.trophy) << c.u;
  }
}

TEST(LadderTest, AMissingRewardEntryPaysNothingWithALogLine) {
  std::vector<std::string> lines;
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  const ladder::CareerStep s = ladder::careerNext(50, 4, {100, 100});
  setLogSink(previous);
  EXPECT_EQ(s.coins, 50);
  EXPECT_EQ(s.progress, 5);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no level reward for career progress 4"), std::string::npos) << lines[0];
}

TEST(LadderTest, TrainingNextStepsTheCountAndTheTaskUntilTheLadderIsFull) {
  struct Case {
    int t, selected;
    int progress, nextTask, trophy;
    bool careerOpens, allDone;
  } cases[] = {
      {1, 1, 2, 2, 2, false, false}, {3, 3, 4, 4, 4, false, false},
      {4, 4, 5, 5, 5, true, false},   // the count reaches 5: career opens, the last task loads
      {5, 5, 5, 5, 6, true, true},    // full: the count stays, the task stays, Next goes home
      {6, 5, 6, 5, 7, true, true},    // a video took it to 6
      {2, 5, 3, 5, 3, false, false},  // the task never runs past the fifth
  };
  for (const Case& c : cases) {
    const ladder::TrainingStep s = ladder::trainingNext(c.t, c.selected);
    EXPECT_EQ(s.progress, c.progress) << c.t;
    EXPECT_EQ(s.selectedLevel, c.nextTask) << c.t;
    EXPECT_EQ(s.trophy, c.trophy) << c.t;
    EXPECT_EQ(s.careerOpens, c.careerOpens) << c.t;
    EXPECT_EQ(s.allDone, c.allDone) << c.t;
  }
}

TEST(LadderTest, TheTrainingCountStepOfAWinOrAVideoNeverOpensTheLastTask) {
  struct Case {
    int t, after;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 4}, {5, 6}, {6, 6}};
  for (const Case& c : cases) EXPECT_EQ(ladder::trainingCountStep(c.t), c.after) << c.t;
}

TEST(LadderTest, CoinArithmeticSaturatesAndNeverGoesNegative) {
  struct Case {
    int balance;
    int plus500, doubled;
  } cases[] = {{0, 500, 0},
               {250, 750, 500},
               {-40, 500, 0},
               {INT_MAX - 100, INT_MAX, INT_MAX},
               {INT_MAX / 2, INT_MAX / 2 + 500, INT_MAX - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ladder::addCoins(c.balance, 500), c.plus500) << c.balance;
    EXPECT_EQ(ladder::doubleCoins(c.balance), c.doubled) << c.balance;
  }
}

TEST(LadderTest, SavedProgressOutsideItsRangeIsClampedWithOneLogLine) {
  struct Case {
    const char* key;
    int saved;
    int read;
  } cases[] = {
      {"Unlocked_Levels_Of_Panel1", 11, 10},       {"Unlocked_Levels_Of_Panel1", -3, 0},
      {"Unlocked_Levels_Of_Panel1", 7, 7},         {"Unlocked_Levels_Of_Training_Mode", 9, 6},
      {"Unlocked_Levels_Of_Training_Mode", -1, 0},
  };
  for (const Case& c : cases) {
    MemoryPrefStore s;
    s.setInt(c.key, c.saved);
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    const bool career = std::string(c.key) == "Unlocked_Levels_Of_Panel1";
    const int v = career ? ladder::careerProgress(s) : ladder::trainingProgress(s);
    setLogSink(previous);
    EXPECT_EQ(v, c.read) << c.key << " " << c.saved;
    EXPECT_EQ(lines.size(), v == c.saved ? 0u : 1u) << c.key << " " << c.saved;
    EXPECT_EQ(s.getInt(c.key), c.saved) << "the saved value is left for the player to keep";
  }
}

}  // namespace
}  // namespace fb

// Whole matches, headless and seeded: they always reach full time, nothing leaves the enclosure
// or turns into NaN, and a seed replays exactly.
#include <gtest/gtest.h>

#include <cstring>

#include "match_runner.h"
#include "platform/log.h"

namespace fb {
namespace {

class MatchSimTest : public ::testing::Test {
 protected:
  MatchSimTest() : previous_(setLogSink([](const std::string&) {})) {}
  ~MatchSimTest() override { setLogSink(previous_); }
  LogSink previous_;
};

bool same(const MatchReport& a, const MatchReport& b) {
  if (a.goals.size() != b.goals.size()) return false;
  for (size_t i = 0; i < a.goals.size(); ++i)
    if (a.goals[i].minute != b.goals[i].minute || a.goals[i].home != b.goals[i].home) return false;
  return a.homeShots == b.homeShots && a.awayShots == b.awayShots && a.homePasses == b.homePasses &&
         a.awayPasses == b.awayPasses && a.homeSaves == b.homeSaves && a.awaySaves == b.awaySaves &&
         a.homePossession == b.homePossession && a.simulatedSeconds == b.simulatedSeconds;
}

TEST_F(MatchSimTest, SeededMatchesEndAtFullTimeWithEverythingInPlace) {
  const char* teams[][2] = {{"Spain", "Italy"}, {"Brazil", "Germany"}, {"EEUU", "France"}, {"Argentina", "England"}};
  const char* levels[] = {"Easy", "Medium", "Hard"};
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    MatchOptions o;
    o.seed = seed;
    o.timeMatch = 1;
    o.home = teams[seed % 4][0];
    o.away = teams[seed % 4][1];
    o.difficulty = levels[seed % 3];
    MatchReport r = runMatch(o);
    ASSERT_TRUE(r.loaded);
    EXPECT_FALSE(r.stalled) << "seed " << seed;
    EXPECT_EQ(r.badPositions, 0) << "seed " << seed;
    // Full time is the clock's minute 91: 91/90 of the configured minute of play and a little
    // celebration time for each goal.
    EXPECT_GE(r.simulatedSeconds, 60.0 * 91 / 90 - 0.05) << "seed " << seed;
    EXPECT_EQ(static_cast<int>(r.goals.size()), r.homeGoals + r.awayGoals);
  }
}

TEST_F(MatchSimTest, TheSameSeedReplaysTheSameMatch) {
  MatchOptions o;
  o.seed = 11;
  o.timeMatch = 1;
  MatchReport a = runMatch(o), b = runMatch(o);
  EXPECT_TRUE(same(a, b));
}

}  // namespace
}  // namespace fb

#include "autopilot.h"
#include "match/core_game.h"
#include "game_types.h"
#include "platform/engine.h"

namespace fb {
namespace {

// FNV-1a over the bit patterns of every player's, keeper's and the ball's position.
uint64_t hashPositions(Scene& s) {
  uint64_t h = 1469598103934665603ull;
  for (const auto& o : s.objects()) {
    if (o->tag != "PlayerTeam1" && o->tag != "OponentTeam" && o->tag != "Ball" && o->tag != "GoalKeeper" &&
        o->tag != "GoalKeeper_Opponent")
      continue;
    Vec3 p = o->transform.position();
    for (int i = 0; i < 3; ++i) {
      uint32_t bits;
      std::memcpy(&bits, &p[i], sizeof bits);
      for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
    }
  }
  return h;
}

// Whether the frames are drawn or not (football-sim does not draw them), play is the same.
TEST_F(MatchSimTest, ASeededMatchHashesToItsRecordedValueDrawnOrNot) {
  registerGameTypes();
  for (bool drawn : {true, false}) {
    EngineConfig cfg;
    cfg.seed = 5;
    cfg.drawn = drawn;
    Engine e(std::move(cfg));
    e.prefs().setString("Local", "Brazil");
    e.prefs().setString("Visit", "Germany");
    e.prefs().setString("KindCompetition", "Friendly");
    ASSERT_TRUE(e.loadSceneNow("Football_Match"));
    Autopilot pilot;
    for (int i = 0; i < 1500; ++i) {
      pilot.drive(e);
      e.frame(0.02f);
    }
    // Any change to the game's rules, the scene or the physics moves this value: record the new
    // one then. A value that differs between two runs or builds of the same code is a fault.
    EXPECT_EQ(hashPositions(*e.scene()), 10831329996709127341ull) << (drawn ? "drawn" : "not drawn");
  }
}

}  // namespace
}  // namespace fb

// Full time on the match scene: the camera's calm view of the whole pitch, the play-time HUD
// put away, the result panel's lines, both sides' end clips, and the crests of the teams that
// play on the score bar.
#include "match/ball.h"
#include "match/core_game.h"
#include "match/full_time_view.h"
#include "match/my_camera.h"
#include "match/player.h"
#include "match/scorer_time_hud.h"
#include "platform/animation.h"
#include "platform/mesh_renderer.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// Puts the match scene at full time and checks what the player then sees: camera, HUD, result
// panel and end clips. The usual path is start(), which saves the teams and coins and loads the
// scene, then fullTime(), which writes the scores and pushes the clock past the end. Nothing
// reacts to those writes until a frame is stepped, and how many frames follow decides which stage
// is seen, since the win panel comes up about a second after the whistle. Some tests also look at
// the state before the whistle, to show that it is the whistle that makes the difference.
class FullTimeTest : public World {
 protected:
  void start(const char* local = "Spain", const char* visit = "Italy") {
    PrefStore& p = engine->prefs();
    // A null team is not saved at all, which lets the crest test see the match's own defaults.
    if (local) p.setString("Local", local);
    if (visit) p.setString("Visit", visit);
    p.setString("KindCompetition", "Friendly");
    p.setInt("Total_Coins", 1200);
    ASSERT_TRUE(engine->loadSceneNow("Football_Match")) << (logs.empty() ? "" : logs[0]);
    frames(1);
  }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  FullTimeView& view() { return comp<FullTimeView>("InGame"); }
  void fullTime(int home, int away) {
    core().score_local = home;
    core().score_visiting = away;
    // Minute 91, because the match still runs throughout 90:xx.
    comp<ScorerTimeHUD>("Canvas/ScoreBar/Clock").timeMatch = 91 * 60;
  }
  // Asks about the whole chain of parents, so an active object under a hidden panel counts as not
  // shown.
  bool shown(const char* path) { return obj(path).activeInHierarchy(); }
  const std::string& text(const std::string& path) { return comp<UIText>(path).text; }
};

TEST_F(FullTimeTest, TheCameraEasesFromPlayToAHighViewOfTheWholePitch) {
  start();
  // 2.4 s of ordinary play, during which the full-time view must stay idle.
  frames(120);
  EXPECT_FALSE(view().active()) << "the match camera has the picture during play";
  EXPECT_TRUE(comp<MyCamera>("InGame").enabled());
  Transform& cam = obj("InGame").transform;
  // A copy, not a reference: `cam` moves on, and the distances below are measured from here.
  const Vec3 before = cam.position();
  fullTime(0, 0);
  frames(1);
  EXPECT_TRUE(view().active());
  EXPECT_FALSE(comp<MyCamera>("InGame").enabled());
  EXPECT_LT(glm::length(cam.position() - before), 0.2f) << "an ease, not a cut";
  // Half the ease time. The accepted band of 30 to 70 percent of the way leaves the shape of the
  // easing curve open while ruling out a jump or a late start.
  frames(static_cast<int>(view().easeSeconds / 0.02f) / 2);
  float halfWay = glm::length(cam.position() - before);
  EXPECT_GT(halfWay, 0.3f * glm::length(view().position - before));
  EXPECT_LT(halfWay, 0.7f * glm::length(view().position - before));
  // A full ease time on top of the half already run, so the camera must have arrived.
  frames(static_cast<int>(view().easeSeconds / 0.02f));
  EXPECT_LT(glm::length(cam.position() - view().position), 1e-3f);
  EXPECT_GT(cam.position().y, 15.0f);
  EXPECT_GT(cam.position().x, 10.0f) << "behind the +x touchline, looking across";
  // Every corner of the 40 x 20 m pitch and both goal tops in front of the camera and on a
  // 16:9 screen, with a margin for the score of the panel's card.
  const Vec2 screen(1280, 720);
  const Camera& lens = comp<Camera>("InGame");
  for (Vec3 p : {Vec3(-10, 0, -20), Vec3(10, 0, -20), Vec3(-10, 0, 20), Vec3(10, 0, 20), Vec3(0, 2.1f, -20),
                 Vec3(0, 2.1f, 20)}) {
    Vec3 s = lens.worldToScreenPoint(p, screen);
    // Depth is checked as well, because a point behind the camera can still project to coordinates
    // within the screen.
    EXPECT_GT(s.z, 0) << p.x << "," << p.z;
    EXPECT_GT(s.x, 8) << p.x << "," << p.z;
    EXPECT_LT(s.x, screen.x - 8) << p.x << "," << p.z;
    EXPECT_GT(s.y, 8) << p.x << "," << p.z;
    EXPECT_LT(s.y, screen.y - 8) << p.x << "," << p.z;
  }
  // It stays there: the match camera does not take the picture back.
  frames(100);
  EXPECT_LT(glm::length(cam.position() - view().position), 1e-3f);
}

TEST_F(FullTimeTest, ThePlayTimeHudGoesButThePlayersStay) {
  start();
  // A controlled player is needed for a bar to be drawn at all.
  comp<Ball>("Ball").inputPlayer = &obj("HomeTeam/Striker");
  frames(1);
  // Without this check, the empty list expected after the whistle could simply mean that bars were
  // never drawn here.
  ASSERT_FALSE(engine->gui.rects().empty()) << "the controlled player's stamina bar during play";
  obj("Canvas/OpponentGoal").setActive(true);  // a banner still up at the final whistle
  fullTime(1, 0);
  frames(1);
  // Named again after the whistle, so that a missing bar cannot be put down to there being no
  // controlled player.
  comp<Ball>("Ball").inputPlayer = &obj("HomeTeam/Striker");
  frames(1);
  for (const char* gone : {"Canvas/PauseButton", "Canvas/Controls", "Canvas/Controls/DualJoysticks", "Selector"})
    EXPECT_FALSE(shown(gone)) << gone;
  EXPECT_TRUE(engine->gui.rects().empty()) << "no bars over the players";
  // 62 frames since the whistle, 1.24 s, which is beyond the win panel's delay.
  frames(60);  // the complete panel is up
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  EXPECT_FALSE(shown("Canvas/OpponentGoal"));
  EXPECT_FALSE(shown("Canvas/ScoreBar"));
  for (const char* stays : {"HomeTeam", "AwayTeam", "HomeTeam/Striker", "AwayTeam/AwayKeeper", "Ball"})
    EXPECT_TRUE(shown(stays)) << stays;
}

TEST_F(FullTimeTest, WinnersCelebrateAndTheOthersHangTheirHeads) {
  struct Case {
    int home, away;
    const char* homeClip;
    const char* awayClip;
  } cases[] = {{2, 1, "win", "lose"}, {0, 3, "lose", "win"}, {1, 1, "lose", "lose"}};
  // The third case is the draw, where neither side has won and both play the losing clip.
  for (const Case& c : cases) {
    start();
    fullTime(c.home, c.away);
    // 0.6 s for the players to leave their play clips before the end clips are looked for.
    frames(30);
    for (auto [side, clip] : {std::pair{"HomeTeam/", c.homeClip}, std::pair{"AwayTeam/", c.awayClip}})
      for (const char* name : {"Defender", "Defender2", "Middler", "Striker"}) {
        Player& p = comp<Player>(std::string(side) + name);
        EXPECT_TRUE(p.animation()->IsPlaying(clip)) << c.home << ":" << c.away << " " << side << name;
        // A player may have no dust effect; where there is one, it must have stopped, as nobody is
        // running any more.
        if (ParticleSystem* dust = p.smoke.get()) {
          EXPECT_FALSE(dust->isPlaying()) << side << name;
        }
      }
  }
}

TEST_F(FullTimeTest, TheResultPanelNamesTheResultTheScoreAndBothTeams) {
  struct Case {
    int home, away;
    const char* panel;
    const char* title;
    const char* score;
    const char* coins;
  } cases[] = {
      {2, 1, "Canvas/LevelComplete", "YOU WIN", "2 - 1", "1200"},
      {0, 0, "Canvas/LevelFailed", "DRAW", "0 - 0", "1200"},
      {1, 3, "Canvas/LevelFailed", "YOU LOSE", "1 - 3", "1200"},
  };
  for (const Case& c : cases) {
    start("Brazil", "Argentina");
    fullTime(c.home, c.away);
    // 1.2 s covers the delayed win panel, so all three cases can wait the same time.
    frames(60);
    std::string p = c.panel;
    ASSERT_TRUE(shown(c.panel)) << c.title;
    EXPECT_EQ(text(p + "/Title"), c.title);
    EXPECT_EQ(text(p + "/Score"), c.score);
    // The names are shown in capitals, while the crest paths keep the team names as saved.
    EXPECT_EQ(text(p + "/HomeName"), "BRAZIL");
    EXPECT_EQ(text(p + "/AwayName"), "ARGENTINA");
    EXPECT_EQ(comp<UIImage>(p + "/HomeCrest").sprite, "Textures/Crests/Brazil");
    EXPECT_EQ(comp<UIImage>(p + "/AwayCrest").sprite, "Textures/Crests/Argentina");
    // The amount start() saved: none of the three results changes the total shown on the panel.
    EXPECT_EQ(text(p + "/Coins"), c.coins);
    EXPECT_EQ(text(p + "/CoinsLabel"), "Coins:");
    EXPECT_EQ(text(p + "/RewardLabel"), "Reward:");
    for (const char* button : {"/Restart", "/Home"}) EXPECT_TRUE(shown((p + button).c_str())) << button;
    // Only a win leads on: a lost match is played again or left.
    if (c.home > c.away)
      EXPECT_TRUE(shown((p + "/Next").c_str()));
    else
      EXPECT_EQ(engine->scene()->resolve(p + "/Next"), nullptr);
  }
  // Both panels exist in the scene whichever one is shown, so their bands can be compared after
  // the last case, a defeat.
  EXPECT_NE(comp<UIImage>("Canvas/LevelFailed/TitleBand").color, comp<UIImage>("Canvas/LevelComplete/TitleBand").color)
      << "a defeat does not look like a win";
}

TEST_F(FullTimeTest, TheWhistleStopsABallRollingIntoTheNet) {
  // The pass without the whistle is the control: it shows that this very shot does score, so the 0
  // in the other pass is the whistle's doing.
  for (bool whistle : {false, true}) {
    start();
    obj("AwayTeam/AwayKeeper").setActive(false);  // nobody to save it
    obj("Ball").transform.setPosition({1.0f, 0.11f, 16.5f});
    Rigidbody& body = comp<Rigidbody>("Ball");
    body.setVelocity({0, 0, 12});  // a quarter of a second from the away net
    if (whistle) fullTime(0, 0);
    // 1.2 s, several times what the ball needs to reach the net.
    frames(60);
    EXPECT_EQ(core().score_local, whistle ? 0 : 1) << (whistle ? "after" : "before") << " the whistle";
    if (whistle) {
      // The ball must have come to rest, not merely gone uncounted.
      EXPECT_LT(glm::length(body.velocity()), 0.05f);
      EXPECT_EQ(text("Canvas/LevelFailed/Title"), "DRAW");
    }
  }
}

TEST_F(FullTimeTest, ThePanelFollowsAScoreThatChangesUnderIt) {
  start();
  fullTime(1, 1);
  frames(2);
  EXPECT_EQ(text("Canvas/LevelFailed/Score"), "1 - 1");
  // Changed after the panel is already up and the end sequence has run, so the text can only
  // follow if it is refreshed afterwards. One frame must turn the draw into a defeat in both
  // lines.
  core().score_visiting = 2;
  frames(1);
  EXPECT_EQ(text("Canvas/LevelFailed/Score"), "1 - 2");
  EXPECT_EQ(text("Canvas/LevelFailed/Title"), "YOU LOSE");
}

TEST_F(FullTimeTest, TheScoreBarShowsTheCrestsOfTheTeamsThatPlay) {
  struct Case {
    const char* local;
    const char* visit;
    const char* home;
    const char* away;
  } cases[] = {
      {nullptr, nullptr, "Textures/Crests/EEUU", "Textures/Crests/Germany"},  // a fresh install
      {"France", "England", "Textures/Crests/France", "Textures/Crests/England"},
      {"Germany", nullptr, "Textures/Crests/Germany", "Textures/Crests/Germany"},
  };
  for (const Case& c : cases) {
    // The old engine is destroyed before the new one is built; assigning directly would have both
    // alive for a moment. A new engine is needed because teams saved by an earlier case would
    // otherwise stand in for the missing ones.
    engine.reset();
    engine = std::make_unique<Engine>(EngineConfig{});  // an empty store
    start(c.local, c.visit);
    for (auto [path, sprite] :
         {std::pair{"Canvas/ScoreBar/CrestHome", c.home}, std::pair{"Canvas/ScoreBar/CrestAway", c.away}}) {
      const std::string& s = comp<UIImage>(path).sprite;
      EXPECT_EQ(s, sprite) << path;
      // A matching path is not enough, as the name must also lead to an actual image.
      EXPECT_FALSE(findTexture(s).empty()) << s << " has no image";
    }
  }
}

}  // namespace
}  // namespace fb::test

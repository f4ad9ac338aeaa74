// The match controls without a window: the shoot and pass buttons' latches, the pause menu and
// the pause toggle, the pick-up zone and the shooting rig.
#include "support/test_world.h"

#include "match/ball.h"
#include "match/goal_keeper.h"
#include "match/mypas.h"
#include "match/pause_resume_hud.h"
#include "match/pause_script.h"
#include "match/shoot_test.h"
#include "platform/physics_scene.h"
#include "platform/ui.h"

namespace fb::test {
namespace {

// Drives the match controls by button name, by direct call and by a hand-delivered trigger event,
// then reads the outcome from the components. Button presses go in through the engine's input, and
// a stepped frame carries them into the ball's latches or the pause script. The pause script, the
// picture toggle and the shooting rig all act on the one engine time scale, so tests read that
// scale to tell who acted. The second scene has a rig that kicks on its own, and its kicks are
// found by watching the recorded audio log grow from frame to frame.
const char* kControlsScene = R"({"objects": [
  {"name": "Ball", "tag": "Ball", "position": [0, 1, 0], "components": [
    {"type": "Rigidbody", "mass": 0.43, "useGravity": false}, {"type": "SphereCollider", "radius": 0.11},
    {"type": "Ball"}]},
  {"name": "Buttons", "components": [{"type": "Shoot", "Ball": "Ball"}, {"type": "Pass", "Ball": "Ball"}]},
  {"name": "Pause", "components": [{"type": "PauseScript", "pausemenu": "Menu", "Player_Team_to_Off": "Home",
    "Opponent_Team_to_Off": "Away", "Control_Input": "Controls", "Score_Bar_Img": "ScoreBar"}]},
  {"name": "Menu", "active": false}, {"name": "Home"}, {"name": "Away"}, {"name": "Controls"}, {"name": "ScoreBar"},
  {"name": "Toggle", "components": [{"type": "UIImage", "sprite": "ui/pause"},
    {"type": "PauseResumeHUD", "pauseSprite": "ui/pause", "continueSprite": "ui/play"}]},
  {"name": "PickUp", "position": [20, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "mypas", "ball": "Ball"}]},
  {"name": "Mate", "tag": "PlayerTeam1", "position": [30, 0, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true}],
    "children": [{"name": "Legs", "components": [{"type": "CapsuleCollider"}]}]},
  {"name": "Rival", "tag": "OponentTeam", "position": [40, 0, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider"}]}
]})";

class Controls : public World {
 protected:
  void SetUp() override {
    // Set before the load, so a scale of 1 seen in a test must have been written by the loaded
    // scene.
    engine->time.timeScale = 0.5f;  // left over from elsewhere: the pause menu starts the match at 1
    load(kControlsScene);
    frames(1);
  }
  Ball& ball() { return comp<Ball>("Ball"); }
  PauseScript& pauseScript() { return comp<PauseScript>("Pause"); }
  float timeScale() const { return engine->time.timeScale; }
  bool matchShown() {
    return obj("Home").activeSelf() && obj("Away").activeSelf() && obj("Controls").activeSelf() &&
           obj("ScoreBar").activeSelf();
  }
  // Not the negation of matchShown(): all four objects must be off, so a half-finished switch
  // fails both checks.
  bool matchHidden() {
    return !obj("Home").activeSelf() && !obj("Away").activeSelf() && !obj("Controls").activeSelf() &&
           !obj("ScoreBar").activeSelf();
  }
};

TEST_F(Controls, FireOneRaisesTheShootLatchAndItsReleaseTheEndLatch) {
  Input& in = engine->input;
  in.setButton("Fire1", true);
  frames(1);
  EXPECT_TRUE(ball().pressiPhoneShootButton);
  EXPECT_FALSE(ball().pressiPhoneShootButtonEnded);
  // Five more frames with the button still down: holding neither drops the latch nor raises the
  // end latch's turn early.
  frames(5);
  EXPECT_TRUE(ball().pressiPhoneShootButton);
  in.setButton("Fire1", false);
  frames(1);
  EXPECT_FALSE(ball().pressiPhoneShootButton);
  EXPECT_TRUE(ball().pressiPhoneShootButtonEnded);
  // The latches stay until the player consumes them.
  frames(5);
  // No object in this scene is a player, so nothing here takes the latch down.
  EXPECT_TRUE(ball().pressiPhoneShootButtonEnded);
  EXPECT_FALSE(ball().pressiPhonePassButton);
}

// Looks at the tap after a single frame, when the press has been seen but the end latch has not
// yet followed.
TEST_F(Controls, AOneFrameTapOfFireOneOnlyRaisesTheShootLatchInItsFrame) {
  engine->input.tapButton("Fire1");
  frames(1);
  EXPECT_TRUE(ball().pressiPhoneShootButton);
  EXPECT_FALSE(ball().pressiPhoneShootButtonEnded);
}

TEST_F(Controls, FireTwoRaisesThePassLatchWhichOnlyThePlayerClears) {
  engine->input.tapButton("Fire2");
  // Three frames outlast the tap itself, so a latch that merely mirrored the button would already
  // be down.
  frames(3);
  EXPECT_TRUE(ball().pressiPhonePassButton);
  EXPECT_FALSE(ball().pressiPhoneShootButton);
}

TEST_F(Controls, PauseShowsTheMenuATenthLaterAndStopsTimeThenResumesAtOnce) {
  EXPECT_EQ(timeScale(), 1.0f);
  engine->input.tapButton("Pause");
  frames(1);
  EXPECT_TRUE(pauseScript().paused);
  // With the press frame this makes three frames of 0.02 s, still short of the tenth of a second
  // the menu waits.
  frames(2);  // 0.06 s after the press
  EXPECT_FALSE(obj("Menu").activeSelf());
  EXPECT_EQ(timeScale(), 1.0f);
  // Six frames in all, 0.12 s, which is past the delay: menu, hidden match and stopped time must
  // now all be there.
  frames(3);
  EXPECT_TRUE(obj("Menu").activeSelf());
  EXPECT_TRUE(matchHidden());
  EXPECT_EQ(timeScale(), 0.0f);
  // Turned down on purpose, so the 1.0 read after resuming shows that resuming sets the volume.
  engine->audio().setListenerVolume(0.3f);
  frames(50);  // frozen, but the frame steps still watch the button
  engine->input.tapButton("Pause");
  frames(1);
  EXPECT_FALSE(pauseScript().paused);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(obj("Menu").activeSelf());
  EXPECT_TRUE(matchShown());
  EXPECT_EQ(engine->audio().listenerVolume(), 1.0f);
}

// Calls pause() twice, 0.04 s apart, so the second call comes while the menu is still pending. The
// 20 frames after it cover 0.4 s, long enough for a menu that was not called off to appear and
// stop time.
TEST_F(Controls, ResumingBeforeTheMenuAppearsKeepsTheGameRunning) {
  pauseScript().pause();
  frames(2);
  pauseScript().pause();
  frames(20);
  EXPECT_FALSE(obj("Menu").activeSelf());
  EXPECT_TRUE(matchShown());
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(pauseScript().paused);
}

TEST_F(Controls, IncreasetimeDoublesTheSpeedAndNormalimeRestoresIt) {
  // Each call doubles the current scale: 1, 2, 4, 8.
  for (int i = 0; i < 3; ++i) pauseScript().Increasetime();
  EXPECT_EQ(timeScale(), 8.0f);
  pauseScript().Normalime();
  EXPECT_EQ(timeScale(), 1.0f);
}

// The toggle keeps its own bPaused and acts within OnClick(), so no frame is stepped between the
// click and the checks. It stops time without going through the pause script, whose paused flag
// must stay false.
TEST_F(Controls, ThePauseToggleFreezesAndRestoresTimeAndSwapsItsPicture) {
  PauseResumeHUD& toggle = comp<PauseResumeHUD>("Toggle");
  toggle.OnClick();
  EXPECT_TRUE(toggle.bPaused);
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(comp<UIImage>("Toggle").sprite, "ui/play");
  EXPECT_FALSE(pauseScript().paused);
  toggle.OnClick();
  EXPECT_FALSE(toggle.bPaused);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(comp<UIImage>("Toggle").sprite, "ui/pause");
}

TEST_F(Controls, ThePickUpZoneHandsALooseBallToAHumanSidePlayerOnly) {
  struct Case {
    const char* collider;
    const char* heldBy;
    const char* owner;
  } cases[] = {
      {"Rival", nullptr, nullptr},
      {"Mate/Legs", "Rival", "Rival"},
      {"Mate/Legs", nullptr, "Mate"},  // the body's object, not the collider's, takes it
  };
  for (const Case& c : cases) {
    // The scene is loaded once for all cases, so the owner is set afresh here, including back to
    // null, or one case's holder would leak into the next.
    ball().owner = c.heldBy ? &obj(c.heldBy) : nullptr;
    // The event is handed over directly, so the objects need not overlap the zone at x = 20. For
    // "Mate/Legs" the collider sits on a child while the Rigidbody and the team tag sit on the
    // parent.
    comp<mypas>("PickUp").onTriggerEnter(*obj(c.collider).getComponent<Collider>());
    EXPECT_EQ(ball().owner.get(), c.owner ? &obj(c.owner) : nullptr) << c.collider;
  }
}

// ---- the shooting rig ----

const char* kRig = R"({"objects": [
  {"name": "Ball", "tag": "Ball", "components": [
    {"type": "Rigidbody", "mass": 0.43, "useGravity": false}, {"type": "SphereCollider", "radius": 0.11},
    {"type": "Ball"}]},
  {"name": "Target", "position": [0, 1, 10]},
  {"name": "Keeper", "position": [0, 0, 11], "components": [{"type": "GoalKeeper"}]},
  {"name": "Shooter", "components": [{"type": "AudioSource", "clip": "kick"},
    {"type": "Animation", "clips": [{"name": "rest", "length": 2, "wrap": "Loop"}, {"name": "shoot", "length": 1}]}]},
  {"name": "Rig", "position": [0, 1, 0], "components": [{"type": "ShootTest", "positionTarget": "Target",
    "Ball": "Ball", "goalKeeper": "Keeper", "player": "Shooter", "random": false, "offset": [0.1, 0.2, 0]}]}
]})";

// Tests load the rig scene themselves, because some change the rig's settings between the load and
// the first frame. run() can be called only after that load.
class Rig : public World {
 protected:
  // Frames and ball velocities of the kicks heard over `seconds` of play.
  void run(float seconds) {
    // The cast holds only while the test engine's audio is a RecordingAudio; it is unchecked.
    auto& audio = static_cast<RecordingAudio&>(engine->audio());
    // One step per 0.02 s frame, so 13.5 s gives 675 steps.
    int n = static_cast<int>(seconds / 0.02f);
    for (int i = 0; i < n; ++i) {
      size_t before = audio.log().size();
      frames(1);
      // Any growth of the log counts as one kick, whatever the clip and however many sounds the
      // frame added. A new sound in this scene would therefore show up as an extra kick.
      if (audio.log().size() > before) {
        kickFrames.push_back(i);
        // Read right after the kick's own frame, before later frames can move or slow the ball.
        kickVelocities.push_back(comp<Rigidbody>("Ball").velocity());
        GoalKeeper& gk = comp<GoalKeeper>("Keeper");
        keeperAtSpot.push_back(gk.transform().position() == gk.initial_Position);
        clips.push_back(comp<Animation>("Shooter").currentClip());
      }
    }
  }
  // The four lists are filled together, so entry k in each describes the same kick. Frame numbers
  // count from the start of run().
  std::vector<int> kickFrames;
  std::vector<Vec3> kickVelocities;
  std::vector<bool> keeperAtSpot;
  std::vector<std::string> clips;
};

TEST_F(Rig, WithoutRandomAimEveryShotIsTheSameAndACycleLasts63Seconds) {
  load(kRig);
  frames(1);
  obj("Keeper").transform.setPosition({3, 0, 11});  // wandered off; the rig puts it back at each shot
  run(13.5f);
  ASSERT_EQ(kickFrames.size(), 2u);
  // 315 frames of 0.02 s are 6.3 s, so 13.5 s has room for two full cycles and the third kick
  // falls outside.
  EXPECT_EQ(kickFrames[1] - kickFrames[0], 315);
  // The target lies 10 units straight ahead of the rig, giving the direction (0, 0, 1). The offset
  // is added after normalising and the sum is then scaled by 20, so the result is (2, 4, 20),
  // slightly faster than 20.
  Vec3 expected = (glm::normalize(Vec3(0, 0, 10)) + Vec3(0.1f, 0.2f, 0)) * 20.0f;
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_LT(glm::length(kickVelocities[k] - expected), 1e-3f) << k;
    EXPECT_TRUE(keeperAtSpot[k]) << k;
    EXPECT_EQ(clips[k], "shoot") << k;
  }
}

TEST_F(Rig, RandomAimStaysWithinItsBoundsAndEachShotStartsFromTheRig) {
  load(kRig);
  // The scene file turns random aim off; it is switched on before the first frame so that the
  // first shot is already random.
  comp<ShootTest>("Rig").random = true;
  run(20.0f);
  ASSERT_EQ(kickFrames.size(), 3u);
  Vec3 straight = glm::normalize(Vec3(0, 0, 10)) * 20.0f;
  for (Vec3 v : kickVelocities) {
    Vec3 error = v - straight;
    // The aim error is scaled by the shot speed too: 0.3 * 20 allows 6 to either side, and 0.4 *
    // 20 allows 8 upwards but nothing downwards. Depth gets no error.
    EXPECT_LE(std::abs(error.x), 0.3f * 20 + 1e-3f);
    EXPECT_GE(error.y, -1e-3f);
    EXPECT_LE(error.y, 0.4f * 20 + 1e-3f);
    EXPECT_NEAR(error.z, 0.0f, 1e-3f);
  }
  // The bounds alone would also accept a fixed aim; two differing kicks show that it varies.
  EXPECT_NE(kickVelocities[0], kickVelocities[1]);
  // 20 s in, the ball waits on the rig for the fourth shot.
  EXPECT_LT(glm::length(obj("Ball").transform.position() - obj("Rig").transform.position()), 1e-4f);
  EXPECT_EQ(comp<Rigidbody>("Ball").velocity(), Vec3(0));
}

TEST_F(Rig, TheRigHoldsTheTimeScaleAtItsOwnSetting) {
  load(kRig);
  // One frame is enough for the rig to write its own setting over the engine's scale.
  comp<ShootTest>("Rig").scaleTime = 2;
  frames(1);
  EXPECT_EQ(engine->time.timeScale, 2.0f);
}

}  // namespace
}  // namespace fb::test

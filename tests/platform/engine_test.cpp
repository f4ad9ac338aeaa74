// The runtime's promises: lifecycle order, frame time and time scale, fixed steps, delayed calls,
// routines, deferred destruction and handles that outlive their scene.
#include "platform/animation.h"
#include "platform/physics_scene.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

using ::testing::ElementsAre;

class EngineTest : public World {};

const char* kTwo = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}]},
  {"name": "B", "components": [{"type": "Recorder"}], "children": [
    {"name": "C", "active": false, "components": [{"type": "Recorder"}]}]}
]})";

TEST_F(EngineTest, CreationRunsForTheWholeSceneBeforeAnyStart) {
  load(kTwo);
  EXPECT_THAT(journal(), ElementsAre("A:create", "B:create", "A:enable", "B:enable"));
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("A:create", "B:create", "A:enable", "B:enable", "A:start", "B:start"));
  EXPECT_EQ(comp<Recorder>("A").frames, 1);
  EXPECT_EQ(comp<Recorder>("B/C").frames, 0);
}

TEST_F(EngineTest, ShowingAnObjectCreatesItsComponentsLateAndHidingDisablesThem) {
  load(kTwo);
  frames(1);
  journal().clear();
  obj("B/C").setActive(true);
  EXPECT_THAT(journal(), ElementsAre("C:create", "C:enable"));
  frames(1);
  obj("B").setActive(false);  // hides the child with it
  EXPECT_THAT(journal(), ElementsAre("C:create", "C:enable", "C:start", "B:disable", "C:disable"));
  frames(2);
  EXPECT_EQ(comp<Recorder>("B/C").frames, 1);
}

TEST_F(EngineTest, ACreatedComponentStartsWhenShownEvenAfterOthersWaitingWereDestroyed) {
  load(kTwo);
  frames(1);
  // C is created but hidden again before its first frame: it waits to start, then goes.
  obj("B/C").setActive(true);
  obj("B/C").setActive(false);
  engine->scene()->destroy(obj("B"));
  frames(1);
  journal().clear();
  GameObject& d = engine->scene()->createObject("D");
  engine->scene()->addComponent<Recorder>(d, "Recorder");
  d.setActive(false);
  frames(1);
  d.setActive(true);
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("D:create", "D:enable", "D:disable", "D:enable", "D:start"));
}

TEST_F(EngineTest, DestructionWaitsForTheEndOfTheFrameAndRefsThenReadNone) {
  load(kTwo);
  Ref<Recorder> a = &comp<Recorder>("A");
  engine->scene()->destroy(obj("A"));
  EXPECT_TRUE(a);  // still there during the frame
  frames(1);
  EXPECT_FALSE(a);
  EXPECT_EQ(engine->scene()->find("A"), nullptr);
}

TEST_F(EngineTest, FrozenTimeStillRunsFramesWithZeroFrameTimeButNoPhysics) {
  load(kTwo);
  engine->time.timeScale = 0;
  frames(10);
  Recorder& a = comp<Recorder>("A");
  EXPECT_EQ(a.frames, 10);
  EXPECT_EQ(a.lastDelta, 0.0f);
  EXPECT_EQ(a.physicsSteps, 0);
  EXPECT_EQ(engine->time.time, 0.0);
}

TEST_F(EngineTest, FixedStepsFollowScaledTimeAndAreBoundedPerFrame) {
  struct Case {
    float frame;
    float scale;
    int frames;
    int steps;
  } cases[] = {
      {1.0f / 60, 1, 60, 50},  // 50 steps a second whatever the frame rate
      {0.02f, 1, 50, 50},
      {0.02f, 0.5f, 50, 25},
      {1.0f, 1, 1, Engine::kMaxStepsPerFrame},  // a stall does not burst
  };
  for (const Case& c : cases) {
    load(kTwo);
    engine->time.timeScale = c.scale;
    frames(c.frames, c.frame);
    EXPECT_EQ(comp<Recorder>("A").physicsSteps, c.steps) << c.frame << " x" << c.frames;
    EXPECT_FLOAT_EQ(comp<Recorder>("A").lastDelta, c.frame * c.scale);
  }
}

TEST_F(EngineTest, DelayedCallsCountGameTimeAndStopWithTheirTarget) {
  load(kTwo);
  Recorder& a = comp<Recorder>("A");
  a.invoke("Mark", 0.1f);
  comp<Recorder>("B").invoke("Mark", 0.1f);
  frames(4, 0.02f);
  EXPECT_EQ(a.marks, 0);
  engine->time.timeScale = 0;
  frames(100, 0.02f);
  EXPECT_EQ(a.marks, 0);  // frozen
  engine->scene()->destroy(obj("B"));
  engine->time.timeScale = 1;
  frames(1, 0.02f);
  EXPECT_EQ(a.marks, 1);
  frames(10, 0.02f);
  EXPECT_EQ(a.marks, 1);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "B:Mark"), 0);
}

TEST_F(EngineTest, UnknownDelayedOperationIsLoggedNotCalled) {
  load(kTwo);
  comp<Recorder>("A").invoke("NoSuchThing", 0);
  frames(1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("NoSuchThing"), std::string::npos);
}

TEST_F(EngineTest, RoutinesWaitGameTimeAndNextFrameRunsEvenWhenFrozen) {
  load(kTwo);
  Recorder& a = comp<Recorder>("A");
  frames(1);
  journal().clear();
  ASSERT_EQ(callOperation(a, "Waits", 0.1f), "");
  EXPECT_THAT(journal(), ElementsAre("A:wait"));  // runs at once up to its first wait
  frames(4, 0.02f);
  EXPECT_THAT(journal(), ElementsAre("A:wait"));
  frames(1, 0.02f);
  EXPECT_THAT(journal(), ElementsAre("A:wait", "A:waited"));
  engine->time.timeScale = 0;
  frames(1, 0.02f);
  EXPECT_THAT(journal(), ElementsAre("A:wait", "A:waited", "A:next"));
  EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(EngineTest, RoutinesEndWithTheirOwner) {
  load(kTwo);
  ASSERT_EQ(callOperation(comp<Recorder>("A"), "Waits", 5.0f), "");
  EXPECT_EQ(engine->routineCount(), 1u);
  engine->scene()->destroy(obj("A"));
  frames(1);
  EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(EngineTest, SceneChangeHappensAtTheEndOfTheFrameAndOldRefsReadNone) {
  load(kTwo);
  Ref<Recorder> old = &comp<Recorder>("A");
  engine->requestScene("Football_Match");
  EXPECT_TRUE(old);
  frames(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(engine->scene()->name(), "Football_Match");
}

TEST_F(EngineTest, AMissingSceneKeepsTheCurrentOneAndSaysWhy) {
  load(kTwo);
  EXPECT_FALSE(engine->loadSceneNow("NoSuchScene"));
  EXPECT_EQ(engine->scene()->name(), "Test");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("content/scenes/NoSuchScene.json"), std::string::npos);
}

TEST_F(EngineTest, ASoundNamesItsSourceByTheObjectsPathAsItIsWhenPlayed) {
  load(R"({"objects": [{"name": "Stand", "children": [{"name": "Speaker", "components": [
    {"type": "AudioSource", "clip": "crowd"}]}]}, {"name": "Roof"}]})");
  auto& audio = static_cast<RecordingAudio&>(engine->audio());
  AudioSource& speaker = comp<AudioSource>("Stand/Speaker");
  speaker.Play();
  obj("Stand").name = "North stand, upper tier";  // longer than the path read before
  speaker.PlayOneShot("goal");
  speaker.transform().setParent(&obj("Roof").transform);
  speaker.Play();
  ASSERT_EQ(audio.log().size(), 3u);
  EXPECT_EQ(audio.log()[0].source, "Stand/Speaker");
  EXPECT_EQ(audio.log()[1].source, "North stand, upper tier/Speaker");
  EXPECT_EQ(audio.log()[2].source, "Roof/Speaker");
  EXPECT_EQ(audio.log()[2].source, speaker.gameObject().path());
}

TEST_F(EngineTest, FindComponentAgreesWithGetComponentForExactBaseAndMissingClasses) {
  load(R"({"objects": [{"name": "Box", "components": [{"type": "Recorder"}, {"type": "BoxCollider"},
    {"type": "Recorder"}]}]})");
  const GameObject& box = obj("Box");
  const auto& all = box.components();
  EXPECT_EQ(findComponent<Recorder>(box), all[0].get());  // the first of two
  EXPECT_EQ(findComponent<BoxCollider>(box), all[1].get());
  EXPECT_EQ(findComponent<Collider>(box), all[1].get());  // a base class
  EXPECT_EQ(findComponent<Component>(box), all[0].get());
  EXPECT_EQ(findComponent<Rigidbody>(box), nullptr);
  EXPECT_EQ(findComponent<Animation>(box), nullptr);  // a final class: no look beyond its own
  EXPECT_EQ(findComponent<Collider>(box), box.getComponent<Collider>());
  EXPECT_EQ(findComponent<Recorder>(box), box.getComponent<Recorder>());
}

TEST(InputTest, PressedAndReleasedAreEdgesOfHeld) {
  Input in;
  in.setButton("Fire1", true);
  EXPECT_TRUE(in.getButton("Fire1"));
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  in.endFrame();
  EXPECT_TRUE(in.getButton("Fire1"));
  EXPECT_FALSE(in.getButtonDown("Fire1"));
  in.setButton("Fire1", false);
  EXPECT_TRUE(in.getButtonUp("Fire1"));
  in.endFrame();
  EXPECT_FALSE(in.getButtonUp("Fire1"));
  in.tapButton("Pause");
  EXPECT_TRUE(in.getButtonDown("Pause"));
  in.endFrame();
  EXPECT_FALSE(in.getButton("Pause"));
  EXPECT_TRUE(in.getButtonUp("Pause"));
  in.endFrame();  // a frame with nothing touched: the edges are gone all the same
  EXPECT_FALSE(in.getButtonUp("Pause"));
  const KeyId z = in.key("z");
  in.setKey(z, true);
  EXPECT_TRUE(in.getKeyDown(z));
  in.endFrame();
  EXPECT_FALSE(in.getKeyDown(z));
  EXPECT_TRUE(in.getKey(z));
  EXPECT_FALSE(in.getButton("Unknown"));
  EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
}

// The end of a frame passes over a table whose states all read as at the last frame, so a write
// that changes nothing must leave it so, and one that does (or a tap) must not be missed.
TEST(InputTest, WritesThatChangeNothingKeepTheEdgesOfTheOnesThatDo) {
  Input in;
  const KeyId z = in.key("z");
  in.setButton("Fire1", true);
  in.setKey(z, true);
  in.endFrame();
  in.setButton("Fire1", true);  // held again: nothing new
  in.setKey(z, true);
  EXPECT_FALSE(in.getButtonDown("Fire1") || in.getKeyDown(z));
  in.endFrame();
  in.setKey(z, false);
  in.setKey(z, true);  // let go and held again within the frame: still held
  in.setButton("Fire1", true);
  in.tapButton("Fire1");  // a tap of a button already held lets go after the frame
  EXPECT_FALSE(in.getButtonDown("Fire1") || in.getKeyDown(z));
  in.endFrame();
  EXPECT_TRUE(in.getButtonUp("Fire1"));
  EXPECT_TRUE(in.getKey(z) && !in.getKeyUp(z));
  in.setButton("Fire1", false);  // up already: nothing new
  in.endFrame();
  EXPECT_FALSE(in.getButton("Fire1") || in.getButtonUp("Fire1"));
}

TEST(InputTest, IdsReadWhatNamesReadAndStayValidThroughClear) {
  Input in;
  const AxisId early = in.axis("Horizontal");  // asked for before anything moved it
  const ButtonId fire = in.button("Fire1");
  const KeyId z = in.key("z");
  EXPECT_EQ(in.getAxis(early), 0.0f);
  EXPECT_FALSE(in.getButton(fire));
  in.setAxis("Horizontal", 0.5f, InputSource::Keyboard);
  in.setAxis(early, 0.75f, InputSource::Touch);
  in.setButton("Fire1", true);
  in.setKey("z", true);
  EXPECT_EQ(in.getAxis(early), 1.0f);  // the sum, clamped
  EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
  EXPECT_TRUE(in.getButtonDown(fire) && in.getKeyDown(z));
  EXPECT_EQ(in.axis("Horizontal").index, early.index);
  in.clear();
  EXPECT_EQ(in.getAxis(early), 0.0f);
  EXPECT_FALSE(in.getButton(fire) || in.getKey(z) || in.getButtonUp(fire));
  in.setButton("Fire1", true);
  EXPECT_TRUE(in.getButtonDown(fire));
  // An id never asked for, or from another input with more names, reads as neutral.
  EXPECT_FALSE(in.getButton(ButtonId{}));
  EXPECT_EQ(in.getAxis(AxisId{7}), 0.0f);
}

TEST(RandomTest, SeededDrawsRepeatAndWholeNumbersExcludeTheTop) {
  Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int x = a.range(3, 7);
    EXPECT_EQ(x, b.range(3, 7));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 7);
    sawLow |= x == 3;
    sawHigh |= x == 6;
    float f = a.range(7.0f, 10.0f);
    EXPECT_EQ(f, b.range(7.0f, 10.0f));
    EXPECT_GE(f, 7.0f);
    EXPECT_LE(f, 10.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace fb::test

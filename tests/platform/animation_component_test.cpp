// Clips from the scene and their events reaching the object's components by operation name.
#include "support/test_world.h"

#include "platform/animation.h"

namespace fb::test {
namespace {

class AnimationComponentTest : public World {};

TEST_F(AnimationComponentTest, EventsCallTheOperationOnTheObjectWhenPlaybackPassesThem) {
  load(R"({"objects": [{"name": "P", "components": [
    {"type": "Recorder"},
    {"type": "Animation", "clips": [{"name": "shoot", "length": 1.0}, {"name": "run", "length": 0.5, "wrap": "Loop"}]}
  ]}]})");
  Animation& a = comp<Animation>("P");
  Recorder& r = comp<Recorder>("P");
  ASSERT_TRUE(a.AddEvent("shoot", 0.65f, "Mark"));
  a.Play("shoot");
  frames(32, 0.02f);  // 0.64 s
  EXPECT_EQ(r.marks, 0);
  frames(1, 0.02f);
  EXPECT_EQ(r.marks, 1);
  frames(30, 0.02f);
  EXPECT_FALSE(a.IsPlaying("shoot"));  // a clip played once ends with its length
  EXPECT_EQ(r.marks, 1);
  a.Play("shoot");
  engine->time.timeScale = 0;
  frames(100);
  EXPECT_EQ(r.marks, 1);  // frozen time freezes clips
  engine->time.timeScale = 1;
  frames(1, 1.0f);  // one long frame jumps over the event: it still fires
  EXPECT_EQ(r.marks, 2);
}

TEST_F(AnimationComponentTest, UnknownClipsAndEventsAreRefused) {
  load(R"({"objects": [{"name": "P", "components": [{"type": "Animation", "clips": [{"name": "run", "length": 0.5}]}]}]})");
  Animation& a = comp<Animation>("P");
  EXPECT_FALSE(a.Play("fly"));
  EXPECT_FALSE(a.AddEvent("fly", 0.1f, "Mark"));
  EXPECT_TRUE(a.Play("run"));
  EXPECT_EQ(a.currentClip(), "run");
}

}  // namespace
}  // namespace fb::test

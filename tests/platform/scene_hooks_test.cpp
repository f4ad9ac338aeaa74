// The frame steps walk only the components that ran at the last look while nothing changes; a
// change made by a step, or between frames, must still be seen by every component after it.
#include <functional>

#include "support/test_world.h"

namespace fb::test {
namespace {

class HookProbe : public Component {
 public:
  int frames = 0;
  int lateFrames = 0;
  std::function<void()> action;  // run once, at the probe's next frame
  void onFrame() override {
    ++frames;
    if (action) std::exchange(action, nullptr)();
  }
  void onLateFrame() override { ++lateFrames; }
};

const char* kHookScene = R"({"objects": [
  {"name": "A", "components": [{"type": "HookProbe"}]},
  {"name": "P", "children": [{"name": "C", "components": [{"type": "HookProbe"}]}]},
  {"name": "Off", "active": false}
]})";

class SceneHooksTest : public World {
 protected:
  SceneHooksTest() {
    static bool registered = false;
    if (!registered) registerType<HookProbe>("HookProbe");
    registered = true;
  }
};

GameObject& hookObject(Scene& s, const char* path) { return *s.resolve(path); }
HookProbe& hookProbe(Scene& s, const char* path) { return *hookObject(s, path).getComponent<HookProbe>(); }

TEST_F(SceneHooksTest, AChangeMadeByAnEarlierStepReachesTheLaterOnesInTheSameFrame) {
  using Change = std::function<void(Scene&)>;
  struct Case {
    const char* what;
    Change before;  // between frames
    Change during;  // in A's step, before C's
    int cRuns;      // in that frame
  };
  const Change none = [](Scene&) {};
  const Change disableC = [](Scene& s) { hookProbe(s, "P/C").setEnabled(false); };
  const Change hideP = [](Scene& s) { hookObject(s, "P").setActive(false); };
  const Change moveCOff = [](Scene& s) { hookObject(s, "P/C").transform.setParent(&hookObject(s, "Off").transform); };
  const Case cases[] = {
      {"nothing changes", none, none, 1},
      {"C disabled", none, disableC, 0},
      {"C enabled again", disableC, [](Scene& s) { hookProbe(s, "P/C").setEnabled(true); }, 1},
      {"C's parent hidden", none, hideP, 0},
      {"C's parent shown again", hideP, [](Scene& s) { hookObject(s, "P").setActive(true); }, 1},
      {"C moved under a hidden object", none, moveCOff, 0},
      {"C moved out from under a hidden object", moveCOff,
       [](Scene& s) { hookObject(s, "Off/C").transform.setParent(nullptr); }, 1},
      // Another walk inside a step (nothing changes) leaves the frame's walk to call the rest.
      {"a step walks the late steps", none, [](Scene& s) { s.runLateFrame(); }, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scene& scene = load(kHookScene);
    frames(2);  // everything started and walked once as it stands
    HookProbe& target = hookProbe(scene, "P/C");
    k.before(scene);
    frames(1);
    const int before = target.frames;
    hookProbe(scene, "A").action = [&] { k.during(scene); };
    frames(1);
    EXPECT_EQ(target.frames - before, k.cRuns);
    EXPECT_EQ(hookProbe(scene, "A").frames, 4);
  }
}

TEST_F(SceneHooksTest, ObjectsComingAndGoingBetweenFramesChangeWhoRuns) {
  load(kHookScene);
  frames(1);
  GameObject& late = engine->scene()->createObject("Late");
  auto& probe = static_cast<HookProbe&>(engine->scene()->addComponent(late, *Registry::instance().find("HookProbe")));
  frames(2);
  EXPECT_EQ(probe.frames, 2);
  Ref<HookProbe> a = &comp<HookProbe>("A");
  engine->scene()->destroy(obj("A"));
  frames(1);
  EXPECT_FALSE(a);
  frames(1);
  EXPECT_EQ(probe.frames, 4);
  EXPECT_EQ(comp<HookProbe>("P/C").frames, 5);
}

}  // namespace
}  // namespace fb::test

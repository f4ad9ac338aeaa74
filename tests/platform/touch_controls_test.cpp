// Fingers on the screen: the stick steers, on-screen buttons hold virtual buttons, UI buttons
// click where the finger lifts, and two fingers work at once.
#include "support/test_world.h"

#include "platform/touch_controls.h"
#include "platform/ui.h"

namespace fb::test {
namespace {

class TouchTest : public World {
 protected:
  void SetUp() override {
    load(R"({"objects": [
      {"name": "Stick", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "offsetMin": [40, 40], "offsetMax": [240, 240]}, {"type": "VirtualStick"}]},
      {"name": "Shoot", "components": [{"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0],
         "offsetMin": [-200, 40], "offsetMax": [-80, 160]}, {"type": "VirtualButton", "button": "Fire2"}]},
      {"name": "T", "components": [{"type": "Recorder"}]},
      {"name": "Menu", "components": [{"type": "UIRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "offsetMin": [-50, -60], "offsetMax": [50, -10]},
         {"type": "UIButton", "onClick": [{"target": "T", "component": "Recorder", "op": "Mark"}]}]}
    ]})");
  }
  Input& in() { return engine->input; }
};

// At 1280x720 the stick spans x 40..240 and y 480..680 (centre 140, 580); the shoot button
// x 1080..1200, y 560..680; the menu button x 590..690, y 10..60.

TEST_F(TouchTest, TheStickSteersWhileHeldAndCentresWhenLifted) {
  in().pointerDown(1, {140, 580});
  frames(1);
  EXPECT_EQ(in().getAxis("Horizontal"), 0.0f);
  in().pointerMove(1, {240, 580});
  frames(1);
  EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 1.0f);
  in().pointerMove(1, {140, 300});  // far above the stick: clamped, up is positive
  frames(1);
  EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1.0f);
  EXPECT_NEAR(in().getAxis("Horizontal"), 0.0f, 1e-6);
  in().pointerUp(1, {140, 300});
  frames(1);
  EXPECT_EQ(in().getAxis("Vertical"), 0.0f);
}

TEST_F(TouchTest, TwoFingersSteerAndPressAtOnce) {
  in().pointerDown(1, {190, 580});
  in().pointerDown(2, {1140, 620});
  frames(1);
  EXPECT_GT(in().getAxis("Horizontal"), 0.4f);
  EXPECT_TRUE(in().getButton("Fire2"));
  in().pointerUp(2, {1140, 620});
  frames(1);
  EXPECT_FALSE(in().getButton("Fire2"));
  EXPECT_GT(in().getAxis("Horizontal"), 0.4f);  // still steering
}

TEST_F(TouchTest, ButtonsClickWhereTheFingerLiftsAndOnlyWhenInteractive) {
  Recorder& t = comp<Recorder>("T");
  in().pointerDown(3, {640, 30});
  frames(1);
  EXPECT_TRUE(comp<UIButton>("Menu").pressed);
  in().pointerUp(3, {640, 30});
  frames(1);
  EXPECT_EQ(t.marks, 1);
  in().pointerDown(3, {640, 30});
  frames(1);
  in().pointerUp(3, {640, 200});  // slid off: cancelled
  frames(1);
  EXPECT_EQ(t.marks, 1);
  comp<UIButton>("Menu").interactable = false;
  in().pointerDown(3, {640, 30});
  frames(1);
  in().pointerUp(3, {640, 30});
  frames(1);
  EXPECT_EQ(t.marks, 1);
}

TEST_F(TouchTest, KeyboardAndStickAddUp) {
  in().setAxis("Horizontal", 1, InputSource::Keyboard);
  in().pointerDown(1, {40, 580});  // full left on the stick
  frames(1);
  EXPECT_EQ(in().getAxis("Horizontal"), 0.0f);
  in().pointerUp(1, {40, 580});
  frames(1);
  EXPECT_EQ(in().getAxis("Horizontal"), 1.0f);
}

}  // namespace
}  // namespace fb::test

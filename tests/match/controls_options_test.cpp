// The player's touch options on the match's controls: a floating stick that centres under the
// thumb anywhere on its half, a size that grows the controls from their corner, an opacity, and
// the left-handed mirror.
#include "match/controls_options.h"

#include "platform/touch_controls.h"
#include "platform/ui.h"
#include "state/player_options.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// The match's layout: stick bottom left (x 40..280, y 440..680 on 1280x720), shoot bottom right.
const char* kOptionsControls = R"({"objects": [
  {"name": "Stick", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [40, 40],
     "offsetMax": [280, 280]}, {"type": "UIImage", "color": [1, 1, 1, 0.55]}, {"type": "VirtualStick"}]},
  {"name": "Shoot", "components": [{"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "offsetMin": [-170, 70],
     "offsetMax": [-40, 200]}, {"type": "UIImage"}, {"type": "VirtualButton", "button": "Fire2"}]},
  {"name": "Options", "components": [{"type": "ControlsOptions", "stick": "Stick", "buttons": ["Shoot"]}]}]})";

class ControlsOptionsTest : public World {
 protected:
  Vec4 screenRect(const char* name) { return comp<UIRect>(name).screenRect({1280, 720}); }
};

TEST_F(ControlsOptionsTest, SizeOpacityAndSideAreLaidOntoTheControlsAtKickOff) {
  struct Case {
    const char* name;
    TouchOptions options;
    Vec4 stick, shoot;  // screen rectangles x, y, w, h
  } cases[] = {
      {"defaults", {}, {40, 440, 240, 240}, {1110, 520, 130, 130}},
      {"bigger", {false, 1.5f, 0.6f, false}, {60, 300, 360, 360}, {1025, 420, 195, 195}},
      {"smaller", {false, 0.75f, 0.6f, false}, {30, 510, 180, 180}, {1152.5f, 570, 97.5f, 97.5f}},
      {"left-handed", {false, 1.0f, 0.6f, true}, {1000, 440, 240, 240}, {40, 520, 130, 130}},
  };
  for (const Case& c : cases) {
    load(kOptionsControls);
    engine->prefs().setInt("Stick_Mode", c.options.floatingStick ? 1 : 0);
    writeTouchOptions(engine->prefs(), c.options);
    frames(1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(screenRect("Stick")[i], c.stick[i], 0.01f) << c.name << " stick " << i;
      EXPECT_NEAR(screenRect("Shoot")[i], c.shoot[i], 0.01f) << c.name << " shoot " << i;
    }
    EXPECT_FLOAT_EQ(comp<UIImage>("Stick").color.a, c.options.opacity) << c.name;
    EXPECT_FLOAT_EQ(comp<UIImage>("Shoot").color.a, c.options.opacity) << c.name;
  }
}

TEST_F(ControlsOptionsTest, AFloatingStickCentresWhereTheThumbLandsOnItsHalf) {
  engine->prefs().setInt("Stick_Mode", 1);
  load(kOptionsControls);
  frames(1);
  ASSERT_TRUE(comp<VirtualStick>("Stick").floating);
  Input& in = engine->input;
  in.pointerDown(1, {500, 200});  // far from the stick's place, still the left half
  frames(1);
  EXPECT_TRUE(comp<VirtualStick>("Stick").held());
  EXPECT_EQ(in.getAxis("Horizontal"), 0.0f) << "the stick starts centred under the thumb";
  Vec4 r = comp<VirtualStick>("Stick").drawRect({1280, 720});
  EXPECT_FLOAT_EQ(r.x + r.z / 2, 500);
  EXPECT_FLOAT_EQ(r.y + r.w / 2, 200);
  in.pointerMove(1, {620, 200});  // the radius is half the stick's 240 px
  frames(1);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);
  in.pointerUp(1, {620, 200});
  frames(1);
  EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
  // The right half belongs to the buttons.
  in.pointerDown(2, {800, 200});
  frames(1);
  EXPECT_FALSE(comp<VirtualStick>("Stick").held());
  in.pointerUp(2, {800, 200});
  frames(1);
  // A fixed stick takes only its own rectangle.
  engine->prefs().setInt("Stick_Mode", 0);
  load(kOptionsControls);
  frames(1);
  in.pointerDown(3, {500, 200});
  frames(1);
  EXPECT_FALSE(comp<VirtualStick>("Stick").held());
}

}  // namespace
}  // namespace fb::test

// Keyboard and gamepad on the screens: the focus moves by position to shown, interactive
// elements, Submit presses it, Cancel presses the topmost back button, and a modal panel keeps
// the focus (and fingers) inside it.
#include "platform/menu_navigator.h"

#include "platform/ui.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// A button centred (x, y) on the 1280x720 screen, 100x50, that marks "T" when pressed.
std::string button(const std::string& name, int x, int y, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", )" + extra +
         R"("components": [{"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
      "offsetMin": [)" +
         std::to_string(x - 50) + ", " + std::to_string(-y - 25) + R"(], "offsetMax": [)" + std::to_string(x + 50) +
         ", " + std::to_string(-y + 25) + R"(]},
      {"type": "UIButton", "onClick": [{"target": "T", "component": "Recorder", "op": "Named", "arg": ")" +
         name + R"("}]}]})";
}

class NavTest : public World {
 protected:
  // A plus of buttons round C, a far one down right, a hidden and a switched-off one beside C.
  void SetUp() override {
    load(R"({"objects": [{"name": "T", "components": [{"type": "Recorder"}]},)" + button("C", 640, 360) + "," +
         button("N", 640, 200) + "," + button("S", 640, 520) + "," + button("W", 400, 360) + "," +
         button("E", 880, 360) + "," + button("FarSE", 1100, 650) + "," +
         button("Hidden", 760, 360, R"("active": false, )") + "," + button("Off", 520, 360) + "]}");
    comp<UIButton>("Off").interactable = false;
    frames(1);
  }
  std::string focus() { return engine->navigator().focus() ? engine->navigator().focus()->gameObject().name : ""; }
  void tap(const char* b) {
    engine->input.tapButton(b);
    frames(2);  // down for a frame, then up for a frame
  }
};

TEST_F(NavTest, TheFirstShownButtonTakesTheFocusAndArrowsMoveItByPosition) {
  EXPECT_EQ(focus(), "C");
  EXPECT_TRUE(comp<UIButton>("C").focused);
  struct Case {
    const char* key;
    const char* from;
    const char* to;
  } cases[] = {
      {MenuNavigator::kUp, "C", "N"},     {MenuNavigator::kDown, "N", "C"},     {MenuNavigator::kDown, "C", "S"},
      {MenuNavigator::kRight, "S", "E"},  // up and right, nearer than the far corner
      {MenuNavigator::kDown, "E", "S"},   {MenuNavigator::kRight, "S", "E"},    {MenuNavigator::kLeft, "E", "C"},
      {MenuNavigator::kDown, "C", "S"},   {MenuNavigator::kDown, "S", "FarSE"},  // the only one further down
      {MenuNavigator::kUp, "FarSE", "E"}, {MenuNavigator::kLeft, "E", "C"},     {MenuNavigator::kUp, "C", "N"},
      {MenuNavigator::kDown, "N", "C"},   {MenuNavigator::kRight, "C", "E"},  // skips the hidden button between
      {MenuNavigator::kLeft, "E", "C"},   {MenuNavigator::kLeft, "C", "W"},   // skips the switched-off one
      {MenuNavigator::kLeft, "W", "W"},                                       // nothing further: the focus stays
  };
  for (const Case& c : cases) {
    ASSERT_EQ(focus(), c.from) << c.key;
    tap(c.key);
    EXPECT_EQ(focus(), c.to) << c.key << " from " << c.from;
  }
  EXPECT_FALSE(comp<UIButton>("C").focused);
}

TEST_F(NavTest, SubmitPressesTheFocusedButtonAndAHeldArrowRepeats) {
  tap(MenuNavigator::kSubmit);
  EXPECT_EQ(comp<Recorder>("T").lastArg, "C");
  // Held: one step at once, the next after the repeat delay.
  engine->input.setButton(MenuNavigator::kDown, true);
  frames(1, 0.1f);
  EXPECT_EQ(focus(), "S");
  tap(MenuNavigator::kUp);  // a tap of another key does not disturb the held one
  EXPECT_EQ(focus(), "C");
  frames(3, 0.1f);  // 0.44 s held: not yet
  EXPECT_EQ(focus(), "C");
  frames(1, 0.1f);  // 0.54 s: past the delay
  EXPECT_EQ(focus(), "S");
}

TEST_F(NavTest, AFingerMovesTheFocusToWhatItPresses) {
  engine->input.pointerDown(0, {880, 360});
  frames(1);
  EXPECT_EQ(focus(), "E");
  engine->input.pointerUp(0, {880, 360});
  frames(1);
  EXPECT_EQ(comp<Recorder>("T").lastArg, "E");
}

class ModalTest : public World {
 protected:
  void SetUp() override {
    load(
        R"({"objects": [{"name": "T", "components": [{"type": "Recorder"}]},)" + button("Play", 640, 300) + "," +
        button("Quit", 100, 50, R"("children": [], )") + "," +
        R"({"name": "Panel", "active": false, "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "offsetMin": [0, 0], "offsetMax": [0, 0]}, {"type": "UIImage", "blocksPointers": true}], "children": [)" +
        button("Yes", 540, 400) + "," + button("No", 740, 400) + "]}]}");
    comp<UIButton>("Quit").isBack = true;
    comp<UIButton>("Panel/No").isBack = true;
    frames(1);
  }
  std::string focus() { return engine->navigator().focus() ? engine->navigator().focus()->gameObject().name : ""; }
  void tap(const char* b) {
    engine->input.tapButton(b);
    frames(2);
  }
};

TEST_F(ModalTest, CancelPressesTheTopmostBackButtonAndAModalPanelKeepsTheFocus) {
  EXPECT_EQ(focus(), "Play");
  tap(MenuNavigator::kCancel);
  EXPECT_EQ(comp<Recorder>("T").lastArg, "Quit");
  obj("Panel").setActive(true);
  frames(1);
  EXPECT_EQ(focus(), "Yes");
  for (const char* key : {MenuNavigator::kUp, MenuNavigator::kDown, MenuNavigator::kLeft}) {
    tap(key);
    EXPECT_EQ(focus(), "Yes") << key << " must not leave the panel";
  }
  tap(MenuNavigator::kCancel);
  EXPECT_EQ(comp<Recorder>("T").lastArg, "No");
  // A finger on the panel's dimmed background reaches nothing beneath it.
  engine->input.pointerDown(0, {640, 300});
  frames(1);
  engine->input.pointerUp(0, {640, 300});
  frames(1);
  EXPECT_EQ(comp<Recorder>("T").lastArg, "No");
  obj("Panel").setActive(false);
  frames(1);
  EXPECT_EQ(focus(), "Play") << "the focus goes back to where it was before the panel";
}

TEST_F(ModalTest, LeftAndRightStepAFocusedSliderThroughItsRange) {
  load(R"({"objects": [{"name": "S", "components": [{"type": "UIRect"}, {"type": "UISlider", "minValue": 0.5,
           "maxValue": 1.5}]}]})");
  frames(1);
  UISlider& s = comp<UISlider>("S");
  s.setValueWithoutNotify(0.5f);
  EXPECT_TRUE(s.focused);
  struct Case {
    const char* key;
    float value;
  } cases[] = {{MenuNavigator::kRight, 0.6f},
               {MenuNavigator::kRight, 0.7f},
               {MenuNavigator::kLeft, 0.6f},
               {MenuNavigator::kLeft, 0.5f},
               {MenuNavigator::kLeft, 0.5f}};
  for (const Case& c : cases) {
    tap(c.key);
    EXPECT_NEAR(s.value(), c.value, 1e-5) << c.key;
  }
}

// What is shown is looked for again only after some activity or enabling changed: a button
// shown, switched off or back on between frames is reached, left and reached again.
TEST_F(NavTest, ButtonsShownOrSwitchedOffBetweenFramesAreReachedOrLeft) {
  obj("Hidden").setActive(true);
  frames(1);
  tap(MenuNavigator::kRight);
  EXPECT_EQ(focus(), "Hidden");
  comp<UIButton>("Hidden").setEnabled(false);
  frames(1);
  EXPECT_EQ(focus(), "C") << "back to the one focused before";
  tap(MenuNavigator::kRight);
  EXPECT_EQ(focus(), "E");
  comp<UIButton>("Hidden").setEnabled(true);
  frames(1);
  tap(MenuNavigator::kLeft);
  EXPECT_EQ(focus(), "Hidden");
  obj("Hidden").setActive(false);
  frames(1);
  EXPECT_EQ(focus(), "E");
}

// The navigator keeps the scene's elements until objects come or go: a destroyed button is never
// focused or reached again, also when another object arrives in the same frame (the count stays).
TEST_F(NavTest, ADestroyedButtonLeavesTheNavigationAtOnce) {
  struct Case {
    const char* destroyed;
    bool addAnother;
    const char* key;  // tapped after the destruction, or nullptr
    const char* focusAfter;
  } cases[] = {
      {"C", false, nullptr, "N"},              // the focused one: the focus goes to the first left
      {"N", true, MenuNavigator::kUp, "C"},    // nothing above C any more
      {"E", false, MenuNavigator::kRight, "FarSE"},  // the far corner is next to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destroyed);
    SetUp();
    ASSERT_EQ(focus(), "C");
    engine->scene()->destroy(obj(c.destroyed));
    if (c.addAnother) engine->scene()->createObject("Newcomer");
    frames(1);
    if (c.key) tap(c.key);
    EXPECT_EQ(focus(), c.focusAfter);
  }
}

// While nothing is shown (a match) the navigator only counts how long a direction is held, and a
// menu shown then goes on from that count: a held key steps at the repeat delay, not at once.
class HiddenMenuNav : public World {
 protected:
  std::string focus() { return engine->navigator().focus() ? engine->navigator().focus()->gameObject().name : ""; }
};

TEST_F(HiddenMenuNav, AHeldDirectionCountsOnWhileNothingIsShown) {
  struct Case {
    int framesHeldHidden;
    bool releasedBeforeShown;
    const char* focusAfterOne;
    const char* focusAfterTwo;
  } cases[] = {
      {3, false, "C", "S"},  // held 0.3 s before: 0.4 s at the first shown frame, 0.5 s past the delay
      {3, true, "S", "S"},   // let go before: pressed anew, it steps at once
      {0, false, "S", "S"},  // pressed as the menu shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesHeldHidden << " frames held, released " << c.releasedBeforeShown);
    engine->input.clear();
    load(R"({"objects": [{"name": "T", "components": [{"type": "Recorder"}]},
        {"name": "Menu", "active": false, "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "offsetMin": [0, 0], "offsetMax": [0, 0]}], "children": [)" +
         button("C", 640, 360) + "," + button("S", 640, 520) + "]}]}");
    frames(2, 0.1f);
    engine->input.setButton(MenuNavigator::kDown, c.framesHeldHidden > 0);
    frames(c.framesHeldHidden, 0.1f);
    if (c.releasedBeforeShown) {
      engine->input.setButton(MenuNavigator::kDown, false);
      frames(1, 0.1f);
    }
    EXPECT_EQ(focus(), "");
    obj("Menu").setActive(true);
    engine->input.setButton(MenuNavigator::kDown, true);
    frames(1, 0.1f);
    EXPECT_EQ(focus(), c.focusAfterOne);
    frames(1, 0.1f);
    EXPECT_EQ(focus(), c.focusAfterTwo);
  }
}

}  // namespace
}  // namespace fb::test

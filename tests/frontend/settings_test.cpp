// The settings panel: sliders placed from the stored volumes without writing them, slider
// moves stored and heard at once, and what a volume of 0.0 becomes at the next scene load.
#include "frontend/settings.h"

#include "platform/audio.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// Checks how stored volumes, panel sliders and audio sources keep in step. Each slider under Panel
// calls a Settings setter when its value changes, and the root objects Music and Sound carry the
// sources that play at that volume. All three roots start inactive, so a test decides when the
// panel opens and when a source wakes. The preferences outlive a scene load, which is what lets
// nextScene show what becomes of a stored value.
const char* kSettingsMenu = R"({"objects": [
  {"name": "Panel", "active": false, "components": [{"type": "Settings", "Slider_Music": "Panel/Music",
    "Slider_Sound": "Panel/Sound"}], "children": [
    {"name": "Music", "components": [{"type": "UISlider", "onValueChanged": [
      {"target": "Panel", "component": "Settings", "op": "Set_Music_Volume"}]}]},
    {"name": "Sound", "components": [{"type": "UISlider", "onValueChanged": [
      {"target": "Panel", "component": "Settings", "op": "Set_Sound_Volume"}]}]}]},
  {"name": "Music", "active": false, "components": [{"type": "AudioSource", "clip": "crowd", "loop": true,
    "playOnAwake": true}, {"type": "AudioPause", "is_music": true}]},
  {"name": "Sound", "active": false, "components": [{"type": "AudioSource", "clip": "kick"},
    {"type": "AudioPause", "is_sound": true}]}
]})";

class SettingsTest : public World {
 protected:
  void SetUp() override { load(kSettingsMenu); }
  // Switching off first makes this a real activation even when the panel is already open, so the
  // sliders are placed again from the stored volumes.
  void openPanel() {
    obj("Panel").setActive(false);
    obj("Panel").setActive(true);
  }
  // The next screen: the same menu again, its sounds there from the start.
  void nextScene() {
    load(kSettingsMenu);
    obj("Music").setActive(true);
    obj("Sound").setActive(true);
    frames(1);
  }
  UISlider& slider(const char* name) { return comp<UISlider>(std::string("Panel/") + name); }
  PrefStore& prefs() { return engine->prefs(); }
};

TEST_F(SettingsTest, OnAFreshInstallThePanelShowsZeroUntilAScenePlaysMusic) {
  slider("Music").setValueWithoutNotify(0.5f);  // wherever the layout left the handles
  slider("Sound").setValueWithoutNotify(0.5f);
  openPanel();
  EXPECT_EQ(slider("Music").value(), 0.0f);
  EXPECT_EQ(slider("Sound").value(), 0.0f);
  EXPECT_FALSE(prefs().hasKey("Music")) << "placing a slider stores nothing";
  EXPECT_FALSE(prefs().hasKey("Sound"));
  // Only the music source wakes here, so its slider reads 1 while the one for sound, whose source
  // is still inactive, stays at 0.
  obj("Music").setActive(true);
  openPanel();
  EXPECT_EQ(slider("Music").value(), 1.0f);
  EXPECT_EQ(slider("Sound").value(), 0.0f);
}

TEST_F(SettingsTest, ASliderIsStoredAndHeardAtOnceAndOnlyZeroIsUndoneByTheNextScene) {
  struct Case {
    const char* slider;
    const char* key;
    float set, nextScene;
  } cases[] = {{"Music", "Music", 0.05f, 0.05f}, {"Music", "Music", 0.0f, 1.0f}, {"Sound", "Sound", 0.3f, 0.3f}};
  // The engine is kept between cases, so the second one starts with the 0.05 that the first one
  // stored.
  for (const Case& c : cases) {
    nextScene();
    openPanel();
    // Going through 0.5 makes the next move a real change whatever the slider showed on opening.
    slider(c.slider).setValue(0.5f);
    slider(c.slider).setValue(c.set);
    EXPECT_EQ(prefs().getFloat(c.key), c.set) << c.slider << " " << c.set;
    frames(1);
    // The key doubles as the name of the root object with the source, which is not the slider of
    // the same name under Panel.
    EXPECT_EQ(comp<AudioSource>(c.key).volume, c.set);
    nextScene();
    EXPECT_EQ(prefs().getFloat(c.key), c.nextScene) << c.slider << " " << c.set;
    openPanel();
    EXPECT_EQ(slider(c.slider).value(), c.nextScene);
  }
}

}  // namespace
}  // namespace fb::test

// The screens' shared sound player: the click and the short sounds played once over whatever
// its source plays, the win music, and the silent click of a scene that has no player.
#include "frontend/interactive_sound.h"

#include "platform/audio.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

const char* kScreen = R"({"objects": [
  {"name": "UiSound", "components": [{"type": "AudioSource", "clip": "win_music"},
    {"type": "interactivesound", "clicksound": "click", "footsound": "footstep", "punchsound": "kick",
     "Win_Music": "win_music"}, {"type": "AudioPause", "is_sound": true}]},
  {"name": "Play", "components": [{"type": "UIButton", "onClick": [
    {"target": "UiSound", "component": "interactivesound", "op": "Click"},
    {"target": "Play", "component": "Recorder", "op": "Mark"}]}, {"type": "Recorder"}]}
]})";

class AudioClickTest : public World {
 protected:
  RecordingAudio& audio() { return static_cast<RecordingAudio&>(engine->audio()); }
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const AudioEvent& e : audio().log()) out.emplace_back(e.clip);
    return out;
  }
  interactivesound& player() { return comp<interactivesound>("UiSound"); }
};

TEST_F(AudioClickTest, SoundsPlayOnceOverTheWinMusicAtTheSoundVolume) {
  engine->prefs().setFloat("Sound", 0.4f);
  load(kScreen);
  frames(1);
  EXPECT_EQ(interactivesound::instance.get(), &player());
  EXPECT_EQ(player().adsource.get(), &comp<AudioSource>("UiSound"));
  player().Play_Win_Music();
  comp<UIButton>("Play").click();
  player().footplay();
  player().punchplay();
  EXPECT_THAT(played(), ::testing::ElementsAre("win_music", "click", "footstep", "kick"));
  for (const AudioEvent& e : audio().log()) EXPECT_EQ(e.volume, 0.4f) << e.clip;
  EXPECT_TRUE(comp<AudioSource>("UiSound").isPlaying()) << "one-shots leave the music playing";
  EXPECT_EQ(comp<Recorder>("Play").marks, 1);
}

TEST_F(AudioClickTest, WithoutALivePlayerTheClickIsSilent) {
  load(kScreen);
  frames(1);
  audio().clearLog();
  obj("UiSound").setActive(false);  // hidden: its source cannot play
  playSharedClick();
  EXPECT_TRUE(played().empty());
  obj("UiSound").setActive(true);
  playSharedClick();
  EXPECT_THAT(played(), ::testing::ElementsAre("click"));
  // The next screen has no player: the last one went with its scene.
  load(R"({"objects": [{"name": "Quiet"}]})");
  audio().clearLog();
  EXPECT_FALSE(interactivesound::instance);
  playSharedClick();
  EXPECT_TRUE(played().empty());
}

}  // namespace
}  // namespace fb::test

// The stored volumes on audio sources: the write of 1.0 over a volume of 0.0 or less when a
// volume component is enabled, and the store applied to the source every frame.
#include "frontend/audio_pause.h"

#include <optional>

#include "platform/audio.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

class AudioPauseTest : public World {
 protected:
  // A new engine with an empty store, as on a fresh install.
  void freshInstall() {
    engine.reset();
    engine = std::make_unique<Engine>();
  }
  AudioSource& source(const char* path) { return comp<AudioSource>(path); }
};

TEST_F(AudioPauseTest, EnablingWritesFullVolumeOverAFollowedVolumeOfZeroOrLess) {
  struct Case {
    std::optional<float> stored;
    float after;
  } cases[] = {{std::nullopt, 1.0f}, {0.0f, 1.0f}, {-0.5f, 1.0f}, {0.05f, 0.05f}, {0.8f, 0.8f}};
  struct Follows {
    const char* flag;
    const char* key;
    const char* other;
  } follows[] = {{"is_music", "Music", "Sound"}, {"is_sound", "Sound", "Music"}};
  for (const Follows& f : follows)
    for (const Case& c : cases) {
      freshInstall();
      if (c.stored) engine->prefs().setFloat(f.key, *c.stored);
      load(std::string(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource"},
        {"type": "AudioPause", ")") + f.flag + R"(": true}]}]})");
      EXPECT_EQ(engine->prefs().getFloat(f.key), c.after) << f.key << " " << c.stored.value_or(-99);
      EXPECT_FALSE(engine->prefs().hasKey(f.other)) << "only the followed volume is written";
      EXPECT_EQ(comp<AudioPause>("Speaker").audio_source.get(), &source("Speaker"));
    }
}

TEST_F(AudioPauseTest, TheSourceTakesTheStoredVolumeEveryFrameAndSoundWinsOverMusic) {
  engine->prefs().setFloat("Music", 0.4f);
  engine->prefs().setFloat("Sound", 0.7f);
  engine->audio().setListenerVolume(0.5f);
  load(R"({"objects": [
    {"name": "Crowd", "components": [{"type": "AudioSource", "clip": "crowd", "loop": true, "playOnAwake": true},
      {"type": "AudioPause", "is_music": true}]},
    {"name": "Kicks", "components": [{"type": "AudioSource", "clip": "kick"}, {"type": "AudioPause", "is_sound": true}]},
    {"name": "Both", "components": [{"type": "AudioSource", "volume": 0.2}, {"type": "AudioPause", "is_music": true,
      "is_sound": true}]},
    {"name": "Plain", "components": [{"type": "AudioSource", "volume": 0.2}, {"type": "AudioPause"}]}]})");
  frames(1);
  EXPECT_EQ(source("Crowd").volume, 0.4f);
  EXPECT_EQ(source("Kicks").volume, 0.7f);
  EXPECT_EQ(source("Both").volume, 0.7f);
  EXPECT_EQ(source("Plain").volume, 0.2f);
  // A change in the store is heard on the next frame, by sources already playing too.
  engine->prefs().setFloat("Music", 0.1f);
  engine->prefs().setFloat("Sound", 0.0f);
  frames(1);
  EXPECT_EQ(source("Crowd").volume, 0.1f);
  EXPECT_EQ(source("Both").volume, 0.0f);
  auto& rec = static_cast<RecordingAudio&>(engine->audio());
  rec.clearLog();
  source("Kicks").PlayOneShot("kick");
  ASSERT_EQ(rec.log().size(), 1u);
  EXPECT_EQ(rec.log()[0].volume, 0.0f);
  // The listener's level is a separate factor that the volume components leave alone.
  EXPECT_EQ(engine->audio().listenerVolume(), 0.5f);
  // With the store unchanged: a component turned to the other volume follows it at once, and a
  // level set on the source by hand gives way to the store's again.
  comp<AudioPause>("Crowd").is_sound = true;
  source("Kicks").setVolume(0.9f);
  frames(1);
  EXPECT_EQ(source("Crowd").volume, 0.0f);
  EXPECT_EQ(source("Kicks").volume, 0.0f);
}

}  // namespace
}  // namespace fb::test

// Keeps an audio source at the user's stored volume: "Music", "Sound" or both (then "Sound",
// applied last, wins). The store is read every frame, so a slider is heard at once. When it is
// enabled, a followed volume that reads 0.0 or less (a fresh install, or a muted slider) is
// written back as 1.0.
#pragma once

#include <cstdint>

#include "platform/component.h"

namespace fb {

class AudioSource;
class PrefStore;

class AudioPause : public Component {
 public:
  bool is_music = false;
  bool is_sound = false;
  Ref<AudioSource> audio_source;  // on the same object, taken when enabled
  float volume = 0.5f;            // carried for the scene files; nothing reads it

  void onEnable() override;
  void onFrame() override;

 private:
  // Reads the store again, then applies: out of line, so that a frame finding the store unchanged
  // makes no call it must come back from.
  [[gnu::noinline]] void follow(const PrefStore& prefs, AudioSource& source);
  void apply(AudioSource& source) const;
  // The store and key read last, and the store's version then: an unchanged store holds the
  // same volume.
  const PrefStore* readFrom_ = nullptr;
  std::uint64_t readVersion_ = 0;
  bool readSound_ = false;
  float followed_ = 0;
};

void registerAudioPause();

}  // namespace fb

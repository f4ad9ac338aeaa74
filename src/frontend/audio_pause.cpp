#include "frontend/audio_pause.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

void fillIfSilent(PrefStore& prefs, const SavedKey& key) {
  if (readFloat(prefs, key) <= 0.0f) writeFloat(prefs, key, 1.0f);
}

}  // namespace

void AudioPause::onEnable() {
  audio_source = gameObject().getComponent<AudioSource>();
  PrefStore& prefs = Engine::current().prefs();
  if (is_music) fillIfSilent(prefs, keys::Music);
  if (is_sound) fillIfSilent(prefs, keys::Sound);
  // At once too, so a source that starts playing on enable is not heard for a frame at the
  // scene's level.
  onFrame();
}

void AudioPause::onFrame() {
  AudioSource* source = audio_source.get();
  if (!source || !(is_music || is_sound)) return;
  const PrefStore& prefs = Engine::current().prefs();
  if (&prefs != readFrom_ || prefs.version() != readVersion_ || is_sound != readSound_) return follow(prefs, *source);
  apply(*source);
}

void AudioPause::follow(const PrefStore& prefs, AudioSource& source) {
  readFrom_ = &prefs;
  readVersion_ = prefs.version();
  readSound_ = is_sound;
  followed_ = is_sound ? readFloat(prefs, keys::Sound) : readFloat(prefs, keys::Music);
  apply(source);
}

void AudioPause::apply(AudioSource& source) const {
  // Only a change reaches the mixer; the value is still the store's of this very frame.
  if (followed_ != source.volume) source.setVolume(followed_);
}

void registerAudioPause() {
  registerType<AudioPause>("AudioPause")
      .field("is_music", &AudioPause::is_music)
      .field("is_sound", &AudioPause::is_sound)
      .field("audio_source", &AudioPause::audio_source)
      .field("volume", &AudioPause::volume);
}

}  // namespace fb

#include "platform/audio.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/wav.h"

namespace fb {

float RecordingAudio::clipLength(const std::string& clip) {
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  // Read once per clip, so headless runs time each sound the way the window plays it.
  float seconds = 1;
  if (auto info = readWavInfo(soundPath(contentDir_, clip)); info && info->seconds() > 0) seconds = info->seconds();
  lengths_[clip] = seconds;
  return seconds;
}

int RecordingAudio::play(const std::string& source, const std::string& clip, float volume, bool loop) {
  log_.push_back({frame, source, clip, volume, loop});
  float length = clipLength(clip);
  int id = nextId_++;
  voices_[id] = {length, length, loop, volume};
  return id;
}

void RecordingAudio::stop(int voice) { voices_.erase(voice); }

bool RecordingAudio::isPlaying(int voice) const { return voices_.count(voice) != 0; }

void RecordingAudio::setVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void RecordingAudio::setLoop(int voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

void RecordingAudio::advance(float seconds) {
  ++frame;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    v.remaining -= seconds;
    // A looping voice goes on into its next pass; a voice that is not looping (any more) ends
    // when the pass it is in runs out.
    if (v.remaining <= 0 && v.loop && v.length > 0) v.remaining = v.length - std::fmod(-v.remaining, v.length);
    if (v.remaining <= 0 && !v.loop) {
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

float AudioSource::effectiveVolume(float scale) const { return mute ? 0.0f : volume * scale; }

void AudioSource::onEnable() {
  if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }
void AudioSource::onDestroy() { Stop(); }

void AudioSource::Play() {
  if (clip.empty()) return;
  Stop();
  voice_ = Engine::current().audio().play(gameObject().path(), clip, effectiveVolume(), loop);
}

void AudioSource::Stop() {
  if (voice_) Engine::current().audio().stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(std::string clipName) { playOneShot(clipName, 1); }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty()) return;
  Engine::current().audio().play(gameObject().path(), clipName, effectiveVolume(volumeScale), false);
}

bool AudioSource::isPlaying() const { return voice_ && Engine::current().audio().isPlaying(voice_); }

void AudioSource::setLoop(bool l) {
  loop = l;
  if (voice_) Engine::current().audio().setLoop(voice_, l);
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (voice_) Engine::current().audio().setVolume(voice_, effectiveVolume());
}

void registerAudioTypes() {
  registerType<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .property<float>("volume", [](const AudioSource& s) { return s.volume; },
                       [](AudioSource& s, float v) { s.setVolume(v); })
      .property<bool>("loop", [](const AudioSource& s) { return s.loop; }, [](AudioSource& s, bool v) { s.setLoop(v); })
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); }, [](AudioSource&, bool) {})
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("PlayOneShot", &AudioSource::PlayOneShot);
}

}  // namespace fb

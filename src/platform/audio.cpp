#include "platform/audio.h"

#include "platform/engine.h"

namespace fb {

int RecordingAudio::play(const std::string& source, const std::string& clip, float volume, bool loop) {
  log_.push_back({frame, source, clip, volume, loop});
  auto it = lengths_.find(clip);
  int id = nextId_++;
  voices_[id] = {it == lengths_.end() ? 1.0f : it->second, loop, volume};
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
    it->second.remaining -= seconds;
    if (it->second.remaining <= 0 && !it->second.loop) {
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

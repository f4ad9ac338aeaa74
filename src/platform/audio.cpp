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

std::string_view RecordingAudio::intern(const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.insert(name).first;
  return *it;
}

RecordingAudio::Voice* RecordingAudio::voice(int id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

int RecordingAudio::play(const std::string& source, const std::string& clip, float volume, bool loop) {
  // A whole match's sounds fit, so the log does not grow in steps during play.
  if (log_.capacity() == 0) log_.reserve(kLogReserve);
  log_.push_back({frame, intern(source), intern(clip), volume, loop});
  float length = clipLength(clip);
  int id = nextId_++;
  voices_.push_back({id, length, length, loop, volume});
  return id;
}

void RecordingAudio::stop(int id) {
  if (Voice* v = voice(id)) {
    *v = voices_.back();
    voices_.pop_back();
  }
}

bool RecordingAudio::isPlaying(int id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return true;
  return false;
}

void RecordingAudio::setVolume(int id, float volume) {
  if (Voice* v = voice(id)) v->volume = volume;
}

void RecordingAudio::setLoop(int id, bool loop) {
  if (Voice* v = voice(id)) v->loop = loop;
}

void RecordingAudio::advance(float seconds) {
  ++frame;
  // The count is kept by hand: a voice is 20 bytes, and the list's size is a division.
  for (size_t i = 0, n = voices_.size(); i < n;) {
    Voice& v = voices_[i];
    v.remaining -= seconds;
    // A looping voice goes on into its next pass; a voice that is not looping (any more) ends
    // when the pass it is in runs out.
    if (v.remaining <= 0 && v.loop && v.length > 0) v.remaining = v.length - std::fmod(-v.remaining, v.length);
    if (v.remaining <= 0 && !v.loop) {
      v = voices_.back();
      voices_.pop_back();
      --n;
    } else {
      ++i;
    }
  }
}

float AudioSource::effectiveVolume(float scale) const { return mute ? 0.0f : volume * scale; }

void AudioSource::onEnable() {
  path();  // sizes the buffer now, so the first sound in play does not allocate
  if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }
void AudioSource::onDestroy() { Stop(); }

void AudioSource::Play() {
  if (clip.empty()) return;
  Stop();
  voice_ = Engine::current().audio().play(path(), clip, effectiveVolume(), loop);
}

void AudioSource::Stop() {
  if (voice_) Engine::current().audio().stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(std::string clipName) { playOneShot(clipName, 1); }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty()) return;
  Engine::current().audio().play(path(), clipName, effectiveVolume(volumeScale), false);
}

const std::string& AudioSource::path() {
  // Written from the end, root last; the same text as GameObject::path().
  size_t length = 0;
  for (const Transform* t = &transform(); t; t = t->parent()) length += t->gameObject().name.size() + 1;
  path_.resize(length - 1);
  size_t at = path_.size();
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const std::string& name = t->gameObject().name;
    at -= name.size();
    path_.replace(at, name.size(), name);
    if (at > 0) path_[--at] = '/';
  }
  return path_;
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

// Audio sources with a clip, volume, loop, play and play-once (overlapping voices), and a
// listener volume. The backend is SDL2_mixer in the window and a recorder headless, whose
// log lets tests check what played.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace fb {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice and returns its id (never 0).
  virtual int play(const std::string& source, const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual bool isPlaying(int voice) const = 0;
  virtual void setVolume(int voice, float volume) = 0;
  virtual void setLoop(int voice, bool loop) = 0;
  // Real (unscaled) time passes: sound is not slowed by the game's time scale.
  virtual void advance(float seconds) = 0;
  // Virtual so a mixing backend can re-apply every voice's level at once.
  virtual void setListenerVolume(float v) { listenerVolume_ = v; }
  float listenerVolume() const { return listenerVolume_; }

 protected:
  float listenerVolume_ = 1;
};

// Names view into the recorder, which keeps each distinct one once (for as long as it lives):
// recording allocates nothing once the names of a match have all been heard.
struct AudioEvent {
  uint64_t frame;
  std::string_view source;  // object path of the source
  std::string_view clip;
  float volume;
  bool loop;
};

class RecordingAudio : public AudioBackend {
 public:
  // Clip lengths come from content/Sounds/<clip>.wav under this folder (empty: the engine's).
  explicit RecordingAudio(std::string contentDir = {}) : contentDir_(std::move(contentDir)) {
    voices_.reserve(kVoiceReserve);
  }
  int play(const std::string& source, const std::string& clip, float volume, bool loop) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void setVolume(int voice, float volume) override;
  void setLoop(int voice, bool loop) override;
  void advance(float seconds) override;
  // A clip lasts as long as its WAV file (1 s without one) unless a length is set for it. A
  // looping voice whose looping is switched off ends with the pass it is in, as in the window.
  void setClipLength(const std::string& clip, float seconds) { lengths_[clip] = seconds; }
  const std::vector<AudioEvent>& log() const { return log_; }
  // Room kept for the log from the first sound on: several matches' worth.
  static constexpr size_t kLogReserve = 4096;
  // More voices than a match ever plays at once, so a crowded moment does not grow the list.
  static constexpr size_t kVoiceReserve = 32;
  void clearLog() { log_.clear(); }
  uint64_t frame = 0;

 private:
  struct Voice {
    int id;
    float remaining;
    float length;
    bool loop;
    float volume;
  };
  float clipLength(const std::string& clip);
  std::string_view intern(const std::string& name);
  Voice* voice(int id);

  std::string contentDir_;
  std::vector<Voice> voices_;  // a handful at a time: a flat list, reused
  std::map<std::string, float> lengths_;
  std::set<std::string, std::less<>> names_;
  std::vector<AudioEvent> log_;
  int nextId_ = 1;
};

class AudioSource final : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void Play();
  void Stop();
  void PlayOneShot(std::string clipName);
  void playOneShot(const std::string& clipName, float volumeScale);
  bool isPlaying() const;
  void setLoop(bool l);
  void setVolume(float v);

 private:
  float effectiveVolume(float scale = 1) const;
  // The object's path, written into a kept buffer: playing a sound allocates nothing.
  const std::string& path();
  int voice_ = 0;
  std::string path_;
};

void registerAudioTypes();

}  // namespace fb

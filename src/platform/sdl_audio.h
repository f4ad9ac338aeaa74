// The window's audio: voices on SDL2_mixer channels, clips loaded on first use from
// content/Sounds/<clip>.wav and kept. Without a sound device every call still works and
// voices last as long as their clips, silently, so the game's timing does not change.
//
// Loops: every voice is played as an endless loop on its channel, and a small effect on the
// channel counts the bytes the mixer takes. When a pass ends and the voice is not (or no
// longer) looping, the effect blanks the rest and marks the voice ended; the next advance()
// frees the channel. So loops are gapless (the mixer itself wraps them), looping can be switched
// off or on at any time, and "off" lets the current pass finish to the sample.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio.h"

struct Mix_Chunk;

namespace fb {

// Where a voice is in its clip, counted from the bytes the mixer takes. Runs on the audio
// thread; `loop`, `ended` and `passes` are read or written by the game thread too.
struct PassTracker {
  uint32_t length = 0;  // bytes of one pass in the device's format
  uint32_t played = 0;  // bytes of the current pass mixed so far
  std::atomic<bool> loop{false};
  std::atomic<bool> ended{false};
  std::atomic<int> passes{0};  // passes mixed to their end

  // Only while the channel is idle: the audio thread is not reading then.
  void start(uint32_t bytes, bool looping);
  // Counts `len` bytes; after the end of a pass that is not to repeat, blanks the rest (the
  // device's format is signed 16-bit, so silence is zero bytes).
  void mix(uint8_t* stream, int len);
};

class MixerAudio : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // Empty: clips come from the running engine's content folder.
  explicit MixerAudio(std::string contentDir = {});
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  int play(const std::string& source, const std::string& clip, float volume, bool loop) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void setVolume(int voice, float volume) override;
  void setLoop(int voice, bool loop) override;
  void advance(float seconds) override;
  void setListenerVolume(float v) override;

  bool hasDevice() const { return silent_ == nullptr; }
  // The mixer channel a voice plays on, -1 when it has none (ended, stopped, never started).
  int channelOf(int voice) const;
  // How many passes of its clip a voice has been mixed to the end; -1 without a channel.
  int passes(int voice) const;

 private:
  struct Channel {
    int voice = 0;
    uint64_t order = 0;  // when it started, so the oldest one-shot gives way first
    float volume = 1;
    PassTracker pass;
  };
  Mix_Chunk* clip(const std::string& name);
  int freeChannel();
  void release(int channel);
  void applyVolume(int channel);

  std::string contentDir_;
  std::unique_ptr<RecordingAudio> silent_;  // stands in when no device opened
  std::array<Channel, kChannels> channels_;
  std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: missing, already reported
  uint64_t started_ = 0;
  int nextVoice_ = 1;
};

}  // namespace fb

#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/wav.h"

namespace fb {
namespace {

// One device per process; a second backend while one is open plays silently instead of
// fighting the first over the global channels.
bool gDeviceTaken = false;

void SDLCALL trackPass(int, void* stream, int len, void* tracker) {
  static_cast<PassTracker*>(tracker)->mix(static_cast<uint8_t*>(stream), len);
}

}  // namespace

void PassTracker::start(uint32_t bytes, bool looping) {
  length = bytes;
  played = 0;
  loop.store(looping);
  ended.store(false);
  passes.store(0);
}

void PassTracker::mix(uint8_t* stream, int len) {
  const uint32_t total = len > 0 ? static_cast<uint32_t>(len) : 0;
  if (ended.load(std::memory_order_acquire) || length == 0) {
    std::memset(stream, 0, total);
    return;
  }
  uint32_t at = 0;
  while (at < total) {
    const uint32_t take = std::min(length - played, total - at);
    played += take;
    at += take;
    if (played < length) break;
    played = 0;
    passes.fetch_add(1, std::memory_order_relaxed);
    if (!loop.load(std::memory_order_acquire)) {
      std::memset(stream + at, 0, total - at);
      ended.store(true, std::memory_order_release);
      return;
    }
  }
}

MixerAudio::MixerAudio(std::string contentDir) : contentDir_(std::move(contentDir)) {
  const char* why = nullptr;
  if (gDeviceTaken) {
    why = "another mixer holds the device";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {  // keeps this format: SDL converts
    why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (why) {
    logLine("audio: no sound device (%s); playing silently", why);
    silent_ = std::make_unique<RecordingAudio>(contentDir_);
    return;
  }
  gDeviceTaken = true;
  Mix_AllocateChannels(kChannels);
}

MixerAudio::~MixerAudio() {
  if (silent_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : clips_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceTaken = false;
}

Mix_Chunk* MixerAudio::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // Loaded on first use and kept; a failure is remembered so it is reported only once.
  const std::string path = soundPath(contentDir_, name);
  Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
  std::string why = path.empty() ? "not a clip name" : chunk ? "" : Mix_GetError();
  if (chunk && chunk->alen == 0) {  // nothing to loop over
    Mix_FreeChunk(chunk);
    chunk = nullptr;
    why = "no samples";
  }
  if (!chunk) logLine("audio: clip '%s' not loaded (%s); it stays silent", name.c_str(), why.c_str());
  clips_[name] = chunk;
  return chunk;
}

int MixerAudio::freeChannel() {
  int oldest = -1;
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = channels_[c];
    if (ch.voice == 0 || ch.pass.ended.load()) {
      release(c);
      return c;
    }
    if (!ch.pass.loop.load() && (oldest < 0 || ch.order < channels_[oldest].order)) oldest = c;
  }
  // All busy: a new sound matters more than the oldest one-shot; loops are never cut.
  if (oldest >= 0) release(oldest);
  return oldest;
}

void MixerAudio::release(int channel) {
  // Halting also drops the channel's effects, so the tracker is no longer touched.
  Mix_HaltChannel(channel);
  channels_[channel].voice = 0;
}

void MixerAudio::applyVolume(int channel) {
  const float level = std::clamp(channels_[channel].volume * listenerVolume_, 0.0f, 1.0f);
  Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

int MixerAudio::play(const std::string& source, const std::string& clipName, float volume, bool loop) {
  if (silent_) {
    int voice = silent_->play(source, clipName, volume, loop);
    silent_->clearLog();  // nobody reads it; keep a long session's memory flat
    return voice;
  }
  const int voice = nextVoice_++;
  Mix_Chunk* chunk = clip(clipName);
  if (!chunk) return voice;
  const int c = freeChannel();
  if (c < 0) return voice;  // every channel holds a loop: this voice stays silent
  Channel& ch = channels_[c];
  ch.voice = voice;
  ch.order = ++started_;
  ch.volume = volume;
  ch.pass.start(chunk->alen, loop);
  applyVolume(c);
  // The channel is idle, so the effect is in place before the first byte is mixed.
  if (!Mix_RegisterEffect(c, trackPass, nullptr, &ch.pass) || Mix_PlayChannel(c, chunk, -1) < 0) {
    Mix_UnregisterAllEffects(c);
    ch.voice = 0;
  }
  return voice;
}

int MixerAudio::channelOf(int voice) const {
  if (voice == 0) return -1;
  for (int c = 0; c < kChannels; ++c) {
    if (channels_[c].voice == voice) return channels_[c].pass.ended.load() ? -1 : c;
  }
  return -1;
}

int MixerAudio::passes(int voice) const {
  if (voice == 0) return -1;
  for (int c = 0; c < kChannels; ++c) {
    if (channels_[c].voice == voice) return channels_[c].pass.passes.load();
  }
  return -1;
}

void MixerAudio::stop(int voice) {
  if (silent_) return silent_->stop(voice);
  for (int c = 0; c < kChannels; ++c) {
    if (voice != 0 && channels_[c].voice == voice) release(c);
  }
}

bool MixerAudio::isPlaying(int voice) const {
  if (silent_) return silent_->isPlaying(voice);
  const int c = channelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

void MixerAudio::setVolume(int voice, float volume) {
  if (silent_) return silent_->setVolume(voice, volume);
  if (int c = channelOf(voice); c >= 0) {
    channels_[c].volume = volume;
    applyVolume(c);
  }
}

void MixerAudio::setLoop(int voice, bool loop) {
  if (silent_) return silent_->setLoop(voice, loop);
  if (int c = channelOf(voice); c >= 0) channels_[c].pass.loop.store(loop, std::memory_order_release);
}

void MixerAudio::advance(float seconds) {
  if (silent_) return silent_->advance(seconds);
  // Voices that reached the end of their last pass give their channel back.
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = channels_[c];
    if (ch.voice != 0 && (ch.pass.ended.load(std::memory_order_acquire) || !Mix_Playing(c))) release(c);
  }
}

void MixerAudio::setListenerVolume(float v) {
  AudioBackend::setListenerVolume(v);
  if (silent_) return silent_->setListenerVolume(v);
  for (int c = 0; c < kChannels; ++c) {
    if (channels_[c].voice != 0) applyVolume(c);
  }
}

}  // namespace fb

// The WAV files of content/Sounds: the header alone (clip lengths, so headless runs time sounds
// like the window does) or the 16-bit samples (checks on what the sound tool wrote).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fb {

struct WavInfo {
  int format = 0;  // 1: integer PCM, 3: float, 0xFFFE: extensible
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  uint32_t dataBytes = 0;  // what the file really holds, even if its header claims more
  uint32_t frames() const;
  float seconds() const;
};

// Nullopt for a missing file or anything that is not a RIFF/WAVE file with a usable format
// chunk followed by a data chunk.
std::optional<WavInfo> readWavInfo(const std::string& path);

struct WavSamples {
  WavInfo info;
  std::vector<int16_t> samples;  // channels interleaved
};
// 16-bit integer PCM only.
std::optional<WavSamples> readWav16(const std::string& path);

// content/Sounds/<clip>.wav under `contentDir`; an empty folder means the running engine's
// content folder (the default one without an engine). Empty for a name that would leave the
// folder.
std::string soundPath(const std::string& contentDir, const std::string& clip);

}  // namespace fb

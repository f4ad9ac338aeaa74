/*
 * Reads WAV files by walking their chunks, and builds the path of a sound clip. Both readers share
 * one header walk that leaves the stream at the first sample, and the sample reader depends on
 * that position to carry on from there. Failure is an empty optional, or an empty string for a
 * path.
 */
#include "platform/wav.h"

#include <fstream>

#include "platform/engine.h"

namespace fb {
namespace {

// Building the number byte by byte gives the same result on any host byte order. The top byte is
// widened to unsigned first, because shifting it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Walks the chunks up to the start of the data; leaves `in` at the first sample.
std::optional<WavInfo> readHeader(std::ifstream& in) {
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return std::nullopt;
  if (std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(riff + 8), 4) != "WAVE") {
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(12);
  WavInfo info;
  bool haveFormat = false;
  unsigned char head[8];
  while (in.read(reinterpret_cast<char*>(head), sizeof head)) {
    const std::string id(reinterpret_cast<char*>(head), 4);
    const uint32_t size = le32(head + 4);
    // The next chunk is found from this position, so a format chunk longer than the 16 bytes read
    // below is still skipped whole.
    const std::streamoff body = in.tellg();
    if (id == "fmt ") {
      unsigned char fmt[16];
      if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return std::nullopt;
      info.format = le16(fmt);
      info.channels = le16(fmt + 2);
      info.sampleRate = static_cast<int>(le32(fmt + 4));
      info.bitsPerSample = le16(fmt + 14);
      haveFormat = info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0 && info.bitsPerSample % 8 == 0;
      if (!haveFormat) return std::nullopt;
    } else if (id == "data") {
      if (!haveFormat) return std::nullopt;
      // A file cut short (an interrupted copy) plays what it has; trust the bytes, not the header.
      const std::streamoff left = fileSize - body;
      // If the header claims 1000 bytes but 600 remain in the file, 600 is reported.
      info.dataBytes = left < std::streamoff(size) ? static_cast<uint32_t>(left) : size;
      return info;
    }
    // A chunk of 5 bytes starting at 20 puts the next header at 26.
    in.seekg(body + std::streamoff(size) + (size & 1));  // chunks are padded to even sizes
  }
  return std::nullopt;
}

}  // namespace

uint32_t WavInfo::frames() const {
  // Stereo at 16 bits makes 4 bytes a frame, so 4410 bytes give 1102 frames and the incomplete
  // last one is not counted. An unfilled header gives 0 instead of dividing by zero.
  const uint32_t frameBytes = static_cast<uint32_t>(channels) * static_cast<uint32_t>(bitsPerSample / 8);
  return frameBytes ? dataBytes / frameBytes : 0;
}

float WavInfo::seconds() const {
  return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0;
}

std::optional<WavInfo> readWavInfo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return readHeader(in);
}

std::optional<WavSamples> readWav16(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  auto info = readHeader(in);
  if (!info || info->format != 1 || info->bitsPerSample != 16) return std::nullopt;
  // Clearing the lowest bit drops an odd last byte, which would be half a sample.
  std::vector<unsigned char> bytes(info->dataBytes & ~1u);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  WavSamples out{*info, std::vector<int16_t>(bytes.size() / 2)};
  for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(le16(&bytes[2 * i]));
  return out;
}

std::string soundPath(const std::string& contentDir, const std::string& clip) {
  // Two dots in a row are refused anywhere in the name, even inside a word.
  if (clip.empty() || clip.find("..") != std::string::npos || clip.front() == '/') return {};
  if (!contentDir.empty()) return contentDir + "/Sounds/" + clip + ".wav";
  if (Engine::exists()) return Engine::current().resources().fullPath("Sounds/" + clip + ".wav");
  return Resources::defaultContentDir() + "/Sounds/" + clip + ".wav";
}

}  // namespace fb

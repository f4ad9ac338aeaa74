// Textures by content path ("Textures/UI/pass"), loaded on first use from PNG (or JPEG, TGA)
// through stb_image and kept for the run. Images are flipped on load so that v = 0 is the
// bottom row, as the models' texture coordinates expect; 2D drawing accounts for it.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/render/gl.h"

namespace fb {

struct Texture {
  GLuint id = 0;
  int width = 1, height = 1;
  bool loaded = false;  // false: the magenta stand-in or a built-in
};

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Needs a current GL context. contentDir: the folder paths are relative to.
  void init(const std::string& contentDir);
  void release();

  // The texture for the path; a path that names no readable image gives the magenta
  // stand-in (and one log line, the first time). An empty path gives white.
  const Texture& get(const std::string& path);
  // Like get, but nullptr instead of the stand-in and no log line (optional looks).
  const Texture* find(const std::string& path);
  const Texture& white() const { return white_; }

  // Samplers: tiling for the world, clamped for sprites and decals.
  GLuint repeatSampler() const { return repeat_; }
  GLuint clampSampler() const { return clamp_; }

  // A texture from pixels already in memory (RGBA8 or R8), mipmapped.
  static Texture upload(const unsigned char* pixels, int width, int height, int channels, bool mipmaps);

 private:
  const Texture* load(const std::string& path, bool quiet);

  std::string dir_;
  std::unordered_map<std::string, Texture> byPath_;
  Texture white_, magenta_;
  GLuint repeat_ = 0, clamp_ = 0;
};

}  // namespace fb

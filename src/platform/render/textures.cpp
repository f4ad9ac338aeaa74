#include "platform/render/textures.h"

#include <filesystem>

#include "platform/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

namespace fb {

// One channel makes an R8 texture; any other count is read as four bytes per pixel. loaded stays
// false here, and load sets it for images from disk.
Texture TextureCache::upload(const unsigned char* pixels, int width, int height, int channels, bool mipmaps) {
  Texture t;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
  // would be read as 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // The world's draws bind samplers; these are what 2D drawing (without one) sees.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl::check("texture upload");
  return t;
}

void TextureCache::init(const std::string& contentDir) {
  dir_ = contentDir;
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = upload(white, 1, 1, 4, false);
  // A checker of magenta and black: unmistakable on screen, never a crash.
  unsigned char magenta[8 * 8 * 4];
  for (int i = 0; i < 64; ++i) {
    // Blocks of 4 by 4 pixels: i = 4 gives 1 + 0, dark; i = 36 gives 1 + 1, magenta again.
    bool on = ((i % 8) / 4 + (i / 8) / 4) % 2 == 0;
    magenta[i * 4 + 0] = on ? 255 : 20;
    magenta[i * 4 + 1] = 0;
    magenta[i * 4 + 2] = on ? 255 : 20;
    magenta[i * 4 + 3] = 255;
  }
  magenta_ = upload(magenta, 8, 8, 4, false);
  glGenSamplers(1, &repeat_);
  glSamplerParameteri(repeat_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(repeat_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(repeat_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(repeat_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenSamplers(1, &clamp_);
  glSamplerParameteri(clamp_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(clamp_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(clamp_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clamp_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::check("texture cache init");
}

void TextureCache::release() {
  for (auto& [path, t] : byPath_)
    if (t.loaded) glDeleteTextures(1, &t.id);
  byPath_.clear();
  if (white_.id) glDeleteTextures(1, &white_.id);
  if (magenta_.id) glDeleteTextures(1, &magenta_.id);
  if (repeat_) glDeleteSamplers(1, &repeat_);
  if (clamp_) glDeleteSamplers(1, &clamp_);
  white_ = magenta_ = {};
  repeat_ = clamp_ = 0;
}

const Texture* TextureCache::load(const std::string& path, bool quiet) {
  std::string file;
  // The first match wins, so a .png hides a .jpg of the same name; the empty ending lets a path
  // carry its own extension.
  for (const char* ext : {".png", ".jpg", ".tga", ""}) {
    std::error_code ec;
    std::string candidate = dir_ + "/" + path + ext;
    if (std::filesystem::is_regular_file(candidate, ec)) {
      file = candidate;
      break;
    }
  }
  Texture t;
  if (!file.empty() && path.find("..") == std::string::npos) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (pixels) {
      t = upload(pixels, w, h, 4, true);
      t.loaded = true;
      stbi_image_free(pixels);
    } else {
      logLine("render: texture %s unreadable (%s); drawn magenta", file.c_str(), stbi_failure_reason());
    }
  } else if (!quiet) {
    logLine("render: no image for texture \"%s\" under %s; drawn magenta", path.c_str(), dir_.c_str());
  }
  if (!t.loaded) t = magenta_;
  // Pointers to unordered_map elements survive a rehash, so the result holds until release clears
  // the map.
  return &byPath_.emplace(path, t).first->second;
}

const Texture* TextureCache::find(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = byPath_.find(path);
  const Texture* t = it != byPath_.end() ? &it->second : load(path, true);
  return t->loaded ? t : nullptr;
}

const Texture& TextureCache::get(const std::string& path) {
  if (path.empty()) return white_;
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second;
  return *load(path, false);
}

}  // namespace fb

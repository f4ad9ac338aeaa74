// Models on the GPU: a model file (content/models, model.h) uploaded once with every vertex
// tagged by its submesh slot, so one draw can give each slot its own material; skinned models
// also get every clip of content/clips bound to their skeleton.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/model.h"
#include "platform/render/gl.h"

namespace fb {

struct GpuModel {
  ModelData data;
  std::vector<ClipData> clips;  // bound to data; empty for a rigid model
  GLuint vao = 0, vbo = 0, ibo = 0;
  Vec3 centre{0};  // bounding sphere in model space
  float radius = 1;
};

class ModelCache {
 public:
  ModelCache() = default;
  ModelCache(const ModelCache&) = delete;
  ModelCache& operator=(const ModelCache&) = delete;

  void init(const std::string& contentDir) { dir_ = contentDir; }
  void release();
  // "models/humanoid" (content/models/humanoid.json); nullptr, after one log line, when the
  // model cannot be loaded.
  GpuModel* get(const std::string& resource);

 private:
  GpuModel* load(const std::string& resource);
  std::string dir_;
  std::unordered_map<std::string, std::unique_ptr<GpuModel>> models_;
  std::vector<ClipData> clipFiles_;  // every clip file, read once, unbound
  bool clipsRead_ = false;
};

}  // namespace fb

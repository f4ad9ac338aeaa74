/*
 * Loads models on first use and keeps them on the GPU. get looks the name up and calls load on a
 * miss; load finds and reads the file, binds animation clips if the model is skinned, rebuilds the
 * vertices per submesh and uploads them. A failed load stays as a null entry, so it is logged once
 * and not tried again until release clears the cache. The cache owns the models: pointers from get
 * are invalid after release. load and release need a current GL context.
 */
#include "platform/render/meshes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <filesystem>

#include "platform/log.h"

namespace fb {

namespace {

// Uploaded exactly as laid out here: the attribute pointers in load repeat these sizes and types,
// so change both together. slot holds the submesh number.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
  uint8_t joints[4];
  uint8_t weights[4];
  float slot;
};

uint8_t unit(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Quantised weights that still sum to exactly 255, so skinning never scales a vertex.
void packWeights(const Vertex& v, bool skinned, uint8_t out[4]) {
  if (!skinned) {
    out[0] = 255;
    out[1] = out[2] = out[3] = 0;
    return;
  }
  int sum = 0, biggest = 0;
  for (int k = 0; k < 4; ++k) {
    out[k] = unit(v.weights[k]);
    sum += out[k];
    if (out[k] > out[biggest]) biggest = k;
  }
  // The rounding error goes to the largest weight, where it matters least: 0.5 and 0.5 become 128
  // and 128, sum 256, so the first drops to 127. Weights that are all zero end as 255 on the first
  // joint.
  out[biggest] = static_cast<uint8_t>(std::clamp(out[biggest] + 255 - sum, 0, 255));
}

// A decal patch (the shirt number) must read left to right for someone facing it. If the
// patch's u runs toward that viewer's left, its u is turned round, so any picture put there
// reads the right way whichever way the model was authored.
void mirrorIfBackwards(std::vector<GpuVertex>& verts, const std::vector<uint32_t>& indices, size_t firstIndex,
                       size_t firstVertex) {
  auto pos = [&](size_t k) {
    const float* p = verts[indices[firstIndex + k]].position;
    return Vec3(p[0], p[1], p[2]);
  };
  auto uv = [&](size_t k) {
    const float* t = verts[indices[firstIndex + k]].uv;
    return Vec2(t[0], t[1]);
  };
  // The first triangle speaks for the whole patch. With corners (0,0,0), (1,0,0), (0,1,0) the
  // front is +z and right comes out as -x, so a u that grows with x is turned round.
  Vec3 e1 = pos(1) - pos(0), e2 = pos(2) - pos(0);
  Vec2 d1 = uv(1) - uv(0), d2 = uv(2) - uv(0);
  float det = d1.x * d2.y - d2.x * d1.y;
  // The triangle has no area in uv, so the direction of u cannot be told and the patch stays as it
  // is.
  if (std::abs(det) < 1e-12f) return;
  Vec3 uDir = (e1 * d2.y - e2 * d1.y) / det;   // where u grows on the surface
  Vec3 front = glm::cross(e1, e2);              // the patch's front (model convention)
  Vec3 right = glm::cross(Vec3(0, 1, 0), -front);  // a viewer's right: up x forward, forward = -front
  if (glm::dot(uDir, right) >= 0) return;
  for (size_t v = firstVertex; v < verts.size(); ++v) verts[v].uv[0] = 1 - verts[v].uv[0];
}

std::string resolveModelFile(const std::string& dir, const std::string& resource) {
  std::string rel = resource;
  if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
  // With an error code, a path that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir + "/" + rel, ec)) return dir + "/" + rel;
  // "Models/ball" names content/models/ball.json as well.
  std::string lower = rel;
  size_t slash = lower.find('/');
  // Only the first folder is lowered; the rest keeps its case, and a name without a slash stays
  // unchanged.
  std::transform(lower.begin(), lower.begin() + static_cast<ptrdiff_t>(slash == std::string::npos ? 0 : slash),
                 lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (std::filesystem::is_regular_file(dir + "/" + lower, ec)) return dir + "/" + lower;
  return {};
}

}  // namespace

void ModelCache::release() {
  for (auto& [name, m] : models_) {
    // Null entries are remembered failures and own nothing on the GPU.
    if (!m) continue;
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
    glDeleteVertexArrays(1, &m->vao);
  }
  models_.clear();
}

GpuModel* ModelCache::get(const std::string& resource) {
  auto it = models_.find(resource);
  if (it != models_.end()) return it->second.get();
  GpuModel* m = load(resource);
  return m;
}

GpuModel* ModelCache::load(const std::string& resource) {
  // The entry is made before anything can fail, so both early returns leave it null for get to
  // find.
  std::unique_ptr<GpuModel>& slot = models_[resource];
  std::string file = resolveModelFile(dir_, resource);
  if (file.empty()) {
    logLine("render: no model \"%s\" under %s; objects using it are not drawn", resource.c_str(), dir_.c_str());
    return nullptr;
  }
  Loaded<ModelData> loaded = loadModel(file);
  if (!loaded) {
    logLine("render: %s; objects using it are not drawn", loaded.error().c_str());
    return nullptr;
  }
  auto m = std::make_unique<GpuModel>();
  m->data = std::move(loaded.value());
  const ModelData& d = m->data;

  if (d.skinned()) {
    // Clip files are read once, for the first skinned model, and kept for later ones. Sorting is
    // needed because directory order is unspecified; an absent folder simply gives no clips.
    if (!clipsRead_) {
      clipsRead_ = true;
      std::error_code ec;
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(dir_ + "/clips", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) {
        Loaded<ClipData> clip = loadClip(f.string());
        if (clip) {
          clipFiles_.push_back(std::move(clip.value()));
        } else {
          logLine("render: %s; that clip shows the rest pose", clip.error().c_str());
        }
      }
    }
    for (const ClipData& c : clipFiles_) {
      // Binding works on a copy, so the shared clip stays as read for the next model. Clips that
      // do not bind to this model are left out.
      ClipData bound = c;
      if (bindClip(bound, d).empty()) m->clips.push_back(std::move(bound));
    }
  }

  // One copy of a vertex per submesh that uses it, tagged with that submesh's slot.
  std::vector<GpuVertex> verts;
  std::vector<uint32_t> indices;
  verts.reserve(d.vertices.size() + 64);
  indices.reserve(d.indices.size());
  // Maps a source vertex to its copy in verts, -1 for none yet. It is reset for each submesh, so a
  // vertex used by submeshes 0 and 1 is copied twice, once with each slot.
  std::vector<int> remap(d.vertices.size(), -1);
  Vec3 lo(1e9f), hi(-1e9f);
  for (size_t s = 0; s < d.submeshes.size(); ++s) {
    std::fill(remap.begin(), remap.end(), -1);
    const Submesh& sm = d.submeshes[s];
    size_t firstVertex = verts.size(), firstIndex = indices.size();
    for (uint32_t k = sm.firstIndex; k < sm.firstIndex + sm.indexCount && k < d.indices.size(); ++k) {
      uint32_t src = d.indices[k];
      if (src >= d.vertices.size()) continue;
      if (remap[src] < 0) {
        const Vertex& v = d.vertices[src];
        GpuVertex g{};
        for (int c = 0; c < 3; ++c) {
          g.position[c] = v.position[c];
          g.normal[c] = v.normal[c];
        }
        g.uv[0] = v.uv.x;
        g.uv[1] = v.uv.y;
        for (int c = 0; c < 4; ++c) {
          g.color[c] = d.hasColors ? unit(v.color[c]) : 255;
          g.joints[c] = d.skinned() ? static_cast<uint8_t>(std::min<int>(v.joints[static_cast<size_t>(c)], 23)) : 0;
        }
        packWeights(v, d.skinned(), g.weights);
        g.slot = static_cast<float>(s);
        remap[src] = static_cast<int>(verts.size());
        verts.push_back(g);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      indices.push_back(static_cast<uint32_t>(remap[src]));
    }
    // The vertices from firstVertex on belong to this submesh alone, so turning their u round
    // leaves the others untouched.
    if (sm.material == "number" && indices.size() >= firstIndex + 3) mirrorIfBackwards(verts, indices, firstIndex, firstVertex);
  }
  // A sphere around the bounding box: a box of 2 by 2 by 1 has diagonal 3, so radius 1.5, or 2.1
  // when skinned.
  m->centre = (lo + hi) * 0.5f;
  m->radius = glm::length(hi - lo) * 0.5f;
  if (d.skinned()) m->radius += 0.6f;  // poses reach beyond the rest pose (a keeper's dive)

  glGenVertexArrays(1, &m->vao);
  glGenBuffers(1, &m->vbo);
  glGenBuffers(1, &m->ibo);
  glBindVertexArray(m->vao);
  glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  // These indices are 32-bit, so draws must pass GL_UNSIGNED_INT.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(4);
  // Joints are not normalised, so 5 reaches the shader as 5.0, while a weight byte of 255 arrives
  // as 1.0.
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(GpuVertex, joints)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, weights)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, slot)));
  glBindVertexArray(0);
  gl::check("model upload");
  slot = std::move(m);
  return slot.get();
}

}  // namespace fb

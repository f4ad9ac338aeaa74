/*
 * Materials keep their properties in sorted tables, one for each kind of value, which the setters
 * and getters reach through a shared insert-or-overwrite helper and a read-with-fallback helper.
 * Saving writes each table as a JSON object. Loading fills a fresh material and moves it over the
 * old one at the very end, so a refused document leaves the old material as it was. Texture slots
 * hold bare paths; whether an image exists is a separate question put to the current engine's
 * resources.
 */
#include "platform/mesh_renderer.h"

#include <filesystem>

#include "platform/engine.h"

namespace fb {

namespace {

// The tables compare with std::less<>, so find takes the string_view itself and a std::string key
// is built only for a new entry.
template <class Map, class V>
void put(Map& m, std::string_view key, V v) {
  auto it = m.find(key);
  if (it == m.end()) {
    m.emplace(std::string(key), std::move(v));
  } else {
    it->second = std::move(v);
  }
}

// Uses find rather than operator[], so asking for an unset property adds no entry and hasColor
// still says false afterwards.
template <class Map, class V>
V lookup(const Map& m, std::string_view key, V fallback) {
  auto it = m.find(key);
  return it == m.end() ? fallback : it->second;
}

// Reads {name: value} into a table through the value's own codec.
template <class V, class Map>
std::string readTable(Map& out, const Json& j, const char* what, const RefResolver& r) {
  if (!j.is_object()) return std::string("material ") + what + " is an object of property names";
  Map next;
  for (const auto& [key, value] : j.items()) {
    V v{};
    std::string err = FieldCodec<V>::set(v, value, r);
    if (!err.empty()) return std::string("material ") + what + " \"" + key + "\": " + err;
    next.emplace(key, std::move(v));
  }
  // Reached only once every value has decoded; the error returns above leave out unchanged.
  out = std::move(next);
  return {};
}

template <class V, class Map>
Json writeTable(const Map& m) {
  Json out = Json::object();
  for (const auto& [key, value] : m) out[key] = FieldCodec<V>::get(value);
  return out;
}

}  // namespace

void Material::setColor(std::string_view property, Color c) { put(colors_, property, c); }

Color Material::getColor(std::string_view property) const { return lookup(colors_, property, Color{0, 0, 0, 0}); }

void Material::setTexture(std::string_view property, std::string_view path) {
  if (path.empty()) {
    if (auto it = textures_.find(property); it != textures_.end()) textures_.erase(it);
    return;
  }
  put(textures_, property, std::string(path));
}

// The reference points into the table, or at one shared empty string for an unset slot, so it must
// not be kept across a change to that slot.
const std::string& Material::getTexture(std::string_view property) const {
  static const std::string kNone;
  auto it = textures_.find(property);
  return it == textures_.end() ? kNone : it->second;
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) { put(offsets_, property, offset); }

Vec2 Material::getTextureOffset(std::string_view property) const { return lookup(offsets_, property, Vec2(0)); }

void Material::setFloat(std::string_view property, float v) { put(floats_, property, v); }

float Material::getFloat(std::string_view property) const { return lookup(floats_, property, 0.0f); }

Json FieldCodec<Material>::get(const Material& m) {
  return Json{{"shader", m.shader},
              {"colors", writeTable<Color>(m.colors_)},
              {"textures", writeTable<std::string>(m.textures_)},
              {"offsets", writeTable<Vec2>(m.offsets_)},
              {"floats", writeTable<float>(m.floats_)}};
}

// The document replaces the material rather than patching it: a key left out ends up empty,
// whatever m held before. An unknown key is an error, so a misspelt one gets reported.
std::string FieldCodec<Material>::set(Material& m, const Json& j, const RefResolver& r) {
  if (!j.is_object()) return "a material is {\"shader\", \"colors\", \"textures\", \"offsets\", \"floats\"}";
  Material next;
  for (const auto& [key, value] : j.items()) {
    std::string err;
    if (key == "shader") {
      if (!value.is_string()) return "material shader is a name";
      next.shader = value.get<std::string>();
    } else if (key == "colors") {
      err = readTable<Color>(next.colors_, value, "colors", r);
    } else if (key == "textures") {
      err = readTable<std::string>(next.textures_, value, "textures", r);
    } else if (key == "offsets") {
      err = readTable<Vec2>(next.offsets_, value, "offsets", r);
    } else if (key == "floats") {
      err = readTable<float>(next.floats_, value, "floats", r);
    } else {
      err = "unknown material key \"" + key + "\"";
    }
    if (!err.empty()) return err;
  }
  m = std::move(next);
  return {};
}

std::string findTexture(const std::string& path) {
  if (path.empty() || path.find("..") != std::string::npos) return {};
  const Resources& res = Engine::current().resources();
  // The error_code overload turns a file system error into "not found" instead of an exception.
  // The path comes back as given, without the extension that matched.
  for (const char* ext : {".png", ".jpg", ".tga", ""}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(res.fullPath(path + ext), ec)) return path;
  }
  return {};
}

void registerMeshRenderer() {
  registerType<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("materials", &MeshRenderer::materials);
}

}  // namespace fb

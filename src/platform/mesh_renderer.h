// A drawn mesh and its materials. Every renderer owns its material instances, so painting one
// object's kit never changes another object built from the same model. Properties are keyed by
// the shader's property names ("_Color", "_MainTex"); headless runs only hold the values, a
// window renderer reads them when it draws.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/registry.h"

namespace fb {

class Material {
 public:
  std::string shader;

  void setColor(std::string_view property, Color c);
  // Transparent black when the property was never set.
  Color getColor(std::string_view property) const;
  bool hasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

  // A texture resource path ("Textures/Numbers/ten"); an empty path clears the slot.
  void setTexture(std::string_view property, std::string_view path);
  const std::string& getTexture(std::string_view property) const;

  void setTextureOffset(std::string_view property, Vec2 offset);
  Vec2 getTextureOffset(std::string_view property) const;

  void setFloat(std::string_view property, float v);
  float getFloat(std::string_view property) const;

 private:
  friend struct FieldCodec<Material>;
  template <class V>
  using Table = std::map<std::string, V, std::less<>>;
  Table<Color> colors_;
  Table<std::string> textures_;
  Table<Vec2> offsets_;
  Table<float> floats_;
};

// {"shader": name, "colors": {prop: [r, g, b, a]}, "textures": {prop: path},
//  "offsets": {prop: [x, y]}, "floats": {prop: value}}; every key optional.
template <>
struct FieldCodec<Material> {
  static Json get(const Material& m);
  static std::string set(Material& m, const Json& j, const RefResolver& r);
};

class MeshRenderer : public Component {
 public:
  std::string mesh;  // model resource path
  std::vector<Material> materials;
};

// The path of a texture resource when an image for it exists under the content folder
// (".png", ".jpg", ".tga" or the path as given); empty otherwise.
std::string findTexture(const std::string& path);

void registerMeshRenderer();

}  // namespace fb

// Impact sound of a surface: a ball striking it faster than 2 m/s restarts the surface's sound.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class AudioSource;

class MaterialSound : public Component {
 public:
  static constexpr float kMinSpeed = 2.0f;

  std::string clip;
  Ref<AudioSource> source;

  void onContactStart(const Collision& collision) override;
};

void registerMaterialSound();

}  // namespace fb

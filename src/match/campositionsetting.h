// A pitch zone for the match camera: when the ball enters its trigger volume, the zone's own
// tag ("rit", "left", "center") picks the offset the camera trails from. Other tags do nothing.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace fb {

class campositionsetting : public Component {
 public:
  Ref<GameObject> cam;  // the object tagged "MainCamera", looked up on each entry

  // The zone only ever looks for the ball, so its box is tested without Bullet.
  void onCreate() override;
  void onTriggerEnter(Collider& other) override;
  // The offset a zone of that tag gives, or nullptr for a tag that is no zone.
  static const Vec3* offsetFor(const std::string& zoneTag);
};

void registercampositionsetting();

}  // namespace fb

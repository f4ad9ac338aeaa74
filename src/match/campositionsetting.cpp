#include "match/campositionsetting.h"

#include <string_view>

#include "match/my_camera.h"
#include "platform/physics_scene.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace fb {

namespace {

struct Zone {
  std::string_view tag;
  Vec3 offset;
};

// The "rit" z is the content's value as given: far past the away goal, so the camera pulls
// toward it each frame and the z bound drags it back at the start of the next.
constexpr Zone kZones[] = {
    {"rit", {10, 10, 244.7f}},
    {"left", {-10, 10, -17.587f}},
    {"center", {10, 10, -10}},
};

}  // namespace

const Vec3* campositionsetting::offsetFor(const std::string& zoneTag) {
  for (const Zone& z : kZones)
    if (z.tag == zoneTag) return &z.offset;
  return nullptr;
}

void campositionsetting::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Ball") return;
  cam = scene().findWithTag("MainCamera");
  const Vec3* offset = offsetFor(gameObject().tag);
  if (!offset || !cam) return;
  if (MyCamera* c = cam->getComponent<MyCamera>()) c->targetOffsetPos = *offset;
}

void registercampositionsetting() {
  registerType<campositionsetting>("campositionsetting").field("cam", &campositionsetting::cam);
}

}  // namespace fb

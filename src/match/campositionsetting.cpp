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

// Offsets for our 40 x 20 pitch: the camera always stands on the +x side, high and a little
// behind the play, so the stick's directions never flip as the ball crosses a zone. Toward
// either end it climbs and comes abeam of the ball (the bounds keep it short of the stands),
// since from a flatter angle behind the play the picture fills with the end stand; in the home
// third it keeps a little more distance behind. Measured with `football-sim batch
// --camera-stats`.
constexpr Zone kZones[] = {
    {"rit", {7, 15, -1}},
    {"left", {7, 14, -4}},
    {"center", {8, 13, -7}},
};

}  // namespace

const Vec3* campositionsetting::offsetFor(const std::string& zoneTag) {
  for (const Zone& z : kZones)
    if (z.tag == zoneTag) return &z.offset;
  return nullptr;
}

void campositionsetting::onCreate() {
  if (BoxCollider* box = gameObject().getComponent<BoxCollider>()) {
    box->spheresOnly = true;
    box->markChanged();
  }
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

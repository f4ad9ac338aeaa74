#include "match/controls_options.h"

#include "platform/engine.h"
#include "platform/touch_controls.h"
#include "platform/ui.h"
#include "state/player_options.h"

namespace fb {

namespace {

void layOut(GameObject& o, const TouchOptions& opt) {
  if (UIRect* r = o.getComponent<UIRect>()) {
    // Offsets count from the anchor, the screen corner the control sits in, so scaling them
    // keeps a grown control on the screen.
    r->offsetMin *= opt.size;
    r->offsetMax *= opt.size;
    if (opt.leftHanded) {
      Vec2 aMin = r->anchorMin, aMax = r->anchorMax, oMin = r->offsetMin, oMax = r->offsetMax;
      r->anchorMin.x = 1 - aMax.x;
      r->anchorMax.x = 1 - aMin.x;
      r->offsetMin.x = -oMax.x;
      r->offsetMax.x = -oMin.x;
    }
  }
  if (UIImage* img = o.getComponent<UIImage>()) img->color.a = opt.opacity;
}

}  // namespace

void ControlsOptions::onStart() { apply(readTouchOptions(Engine::current().prefs())); }

void ControlsOptions::apply(const TouchOptions& o) {
  if (VirtualStick* s = stick.get()) {
    s->floating = o.floatingStick;
    layOut(s->gameObject(), o);
  }
  for (const Ref<GameObject>& b : buttons)
    if (GameObject* g = b.get()) layOut(*g, o);
}

void registerControlsOptions() {
  registerType<ControlsOptions>("ControlsOptions")
      .field("stick", &ControlsOptions::stick)
      .field("buttons", &ControlsOptions::buttons);
}

}  // namespace fb

/*
 * Turns fingers into virtual axes, virtual buttons and UI presses. When a finger goes down, the
 * router hit-tests the scene and stores the chosen component as a capture; from then on that
 * finger drives the same component until it lifts, even if it slides elsewhere. Sticks and virtual
 * buttons publish to the engine's Input under the Touch source and write the neutral value back on
 * lift, so each press needs a matching lift, which disabling the component also performs.
 */
#include "platform/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace fb {

namespace {

// The rectangle is x, y, width, height. All four edges count as inside, so of two touching
// elements the one tested first takes a finger on the shared edge.
bool inside(Vec4 r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; }

Vec4 rectOf(const Component& c, Vec2 screen) {
  UIRect* r = c.gameObject().getComponent<UIRect>();
  return r ? r->screenRect(screen) : Vec4(0);
}

Vec2 screenOf() { return Engine::current().gui.screen; }

VirtualStick* stickOf(GameObject& o) {
  auto* s = o.getComponent<VirtualStick>();
  return s && s->isActiveAndEnabled() ? s : nullptr;
}

}  // namespace

Vec4 VirtualStick::zone(Vec2 screen) const {
  Vec4 r = rectOf(*this, screen);
  if (!floating) return r;
  // On a screen 1280 wide, a rectangle centred at x = 200 takes the left half, 0 to 640. A centre
  // exactly in the middle counts as right.
  bool left = r.x + r.z * 0.5f < screen.x * 0.5f;
  return {left ? 0.0f : screen.x * 0.5f, 0.0f, screen.x * 0.5f, screen.y};
}

Vec4 VirtualStick::drawRect(Vec2 screen) const {
  Vec4 r = rectOf(*this, screen);
  if (!floating || pointer_ < 0) return r;
  return {origin_.x - r.z * 0.5f, origin_.y - r.w * 0.5f, r.z, r.w};
}

// The pointer and origin are set before the drag, which ignores an unheld stick and measures from
// the origin when floating. A floating stick therefore starts centred, while a fixed one deflects
// at once if touched off its centre.
void VirtualStick::press(int pointerId, Vec2 at) {
  pointer_ = pointerId;
  origin_ = at;
  drag(at);
}

void VirtualStick::drag(Vec2 at) {
  if (pointer_ < 0) return;
  Vec4 r = drawRect(screenOf());
  Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  // The floor of one pixel keeps the division below defined for an empty rectangle.
  float radius = std::max(1.0f, std::min(r.z, r.w) * 0.5f);
  Vec2 d = (at - centre) / radius;
  d.y = -d.y;  // screen y runs down, the stick's up is positive
  float len = glm::length(d);
  if (len > 1) d /= len;
  // With a radius of 100 pixels, a finger 150 to the right is cut back to a deflection of 1, and
  // one 10 away gives 0.1, which the default dead zone of 0.12 turns into 0. Beyond the dead zone
  // the value is not rescaled, so it starts near 0.12 and not near 0.
  knob_ = len < deadZone ? Vec2(0) : d;
  Input& in = Engine::current().input;
  in.setAxis(horizontalAxis, knob_.x, InputSource::Touch);
  in.setAxis(verticalAxis, knob_.y, InputSource::Touch);
}

void VirtualStick::lift() {
  // Disabling a stick that nobody holds must not write zeros over axes that another stick may be
  // driving.
  if (pointer_ < 0) return;
  pointer_ = -1;
  knob_ = Vec2(0);
  Input& in = Engine::current().input;
  in.setAxis(horizontalAxis, 0, InputSource::Touch);
  in.setAxis(verticalAxis, 0, InputSource::Touch);
}

void VirtualButton::press() {
  held_ = true;
  Engine::current().input.setButton(button, true, InputSource::Touch);
}

void VirtualButton::lift() {
  if (!held_) return;
  held_ = false;
  Engine::current().input.setButton(button, false, InputSource::Touch);
}

Component* PointerRouter::hit(Scene& scene, Vec2 at, Vec2 screen) const {
  // Later objects are drawn over earlier ones, so the last one under the finger wins.
  const auto& objs = scene.objects();
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    GameObject& o = **it;
    if (!o.activeInHierarchy() || !o.getComponent<UIRect>()) continue;
    Component* target = nullptr;
    // If one object carries several of these components, the later test overrides the earlier:
    // slider, then button, then virtual button, then stick.
    if (auto* s = o.getComponent<VirtualStick>(); s && s->isActiveAndEnabled()) target = s;
    if (auto* b = o.getComponent<VirtualButton>(); b && b->isActiveAndEnabled()) target = b;
    if (auto* b = o.getComponent<UIButton>(); b && b->isActiveAndEnabled() && b->interactable) target = b;
    if (auto* s = o.getComponent<UISlider>(); s && s->isActiveAndEnabled() && s->interactable) target = s;
    // Only a stick is tested against its zone, which may be half the screen. This comes before the
    // panel test, so a control on a blocking panel's own object still gets the finger.
    if (target && inside(target == stickOf(o) ? stickOf(o)->zone(screen) : rectOf(*target, screen), at)) return target;
    // A modal panel swallows the finger: nothing beneath it is pressed.
    if (auto* img = o.getComponent<UIImage>(); img && img->blocksPointers && img->isActiveAndEnabled() &&
                                               inside(rectOf(*img, screen), at))
      return nullptr;
  }
  return nullptr;
}

void PointerRouter::routeFingers(Scene& scene, Input& input, Vec2 screen) {
  for (const Pointer& p : input.pointers()) {
    auto cap = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
    if (p.pressed && cap == captures_.end()) {
      Component* t = hit(scene, p.position, screen);
      // A press that hits nothing is not captured, so sliding onto a button afterwards does not
      // press it.
      if (!t) continue;
      captures_.push_back({p.id, t});
      // Adding to the vector may move its storage, so the iterator is taken again.
      cap = captures_.end() - 1;
      if (auto* s = dynamic_cast<VirtualStick*>(t)) s->press(p.id, p.position);
      if (auto* b = dynamic_cast<VirtualButton*>(t)) b->press();
      if (auto* b = dynamic_cast<UIButton*>(t)) b->pressed = true;
    }
    if (cap == captures_.end()) continue;
    // The target may have gone since the press. The casts below then give null and do nothing, but
    // the capture is still dropped.
    Component* t = cap->target.get();
    if (auto* s = dynamic_cast<UISlider*>(t)) {
      Vec4 r = rectOf(*s, screen);
      // For a slider at x = 100 and 200 wide, a finger at 250 gives 0.75, which on a range of 0 to
      // 10 sets 7.5. The move is applied before the release, so the lifting position counts too.
      float f = r.z > 0 ? (p.position.x - r.x) / r.z : 0;
      s->setValue(s->minValue + (s->maxValue - s->minValue) * clamp01(f));
    }
    if (auto* s = dynamic_cast<VirtualStick*>(t)) s->drag(p.position);
    if (p.released || !p.down) {
      if (auto* s = dynamic_cast<VirtualStick*>(t)) s->lift();
      if (auto* b = dynamic_cast<VirtualButton*>(t)) b->lift();
      if (auto* b = dynamic_cast<UIButton*>(t)) {
        b->pressed = false;
        // A press counts where the finger lifts: sliding off the button cancels it.
        if (inside(rectOf(*b, screen), p.position)) b->click();
      }
      captures_.erase(cap);
    }
  }
  // Fingers that vanished without a release (a scene change, a lost window) let go too.
  captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                 [&](const Capture& c) {
                                   bool gone = std::none_of(input.pointers().begin(), input.pointers().end(),
                                                            [&](const Pointer& p) { return p.id == c.pointer; });
                                   if (gone) {
                                     if (auto* s = dynamic_cast<VirtualStick*>(c.target.get())) s->lift();
                                     if (auto* b = dynamic_cast<VirtualButton*>(c.target.get())) b->lift();
                                   }
                                   return gone || !c.target;
                                 }),
                  captures_.end());
}

void registerTouchTypes() {
  registerType<VirtualStick>("VirtualStick")
      .field("horizontalAxis", &VirtualStick::horizontalAxis)
      .field("verticalAxis", &VirtualStick::verticalAxis)
      .field("deadZone", &VirtualStick::deadZone)
      .field("floating", &VirtualStick::floating);
  registerType<VirtualButton>("VirtualButton").field("button", &VirtualButton::button);
}

}  // namespace fb

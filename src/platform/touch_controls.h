// The touch-controls layer: an on-screen stick and on-screen buttons that publish the virtual
// axes and buttons, and the routing of fingers (or the mouse) to whatever UI element they
// press. Several fingers work at once: steer with one, press with another.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"

namespace fb {

class Scene;

// Deflection inside its rectangle's inscribed circle sets "Horizontal" and "Vertical" (or the
// axes named here), -1..1, up is positive; centred again when the finger lifts. A floating
// stick is taken anywhere on its half of the screen and centres itself where the thumb lands.
class VirtualStick : public Component {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float deadZone = 0.12f;  // fraction of the radius that still reads as centred
  bool floating = false;
  Vec2 knob() const { return knob_; }  // current deflection, for drawing
  bool held() const { return pointer_ >= 0; }
  // Where a finger takes the stick: its rectangle, or (floating) the half of the screen its
  // rectangle's centre lies in.
  Vec4 zone(Vec2 screen) const;
  // The rectangle the stick is drawn in: its own, or (floating and held) the same size centred
  // where the thumb landed.
  Vec4 drawRect(Vec2 screen) const;

  void press(int pointerId, Vec2 at);
  void drag(Vec2 at);
  void lift();
  void onDisable() override { lift(); }

 private:
  Vec2 knob_{0};
  Vec2 origin_{0};
  int pointer_ = -1;
};

// Holds a virtual button ("Fire1", "Fire2", "Pause") while a finger is on it.
class VirtualButton : public Component {
 public:
  std::string button = "Fire1";
  bool held() const { return held_; }
  void press();
  void lift();
  void onDisable() override { lift(); }

 private:
  bool held_ = false;
};

// Decides which element each finger went down on and keeps it until the finger lifts.
class PointerRouter {
 public:
  // Inline up to the test every frame of a match passes: no finger down and none held, so
  // nothing to press, move or let go.
  void route(Scene& scene, Input& input, Vec2 screen) {
    if (input.pointers().empty() && captures_.empty()) return;
    routeFingers(scene, input, screen);
  }
  void clear() { captures_.clear(); }

 private:
  void routeFingers(Scene& scene, Input& input, Vec2 screen);
  struct Capture {
    int pointer;
    Ref<Component> target;
  };
  Component* hit(Scene& scene, Vec2 at, Vec2 screen) const;
  std::vector<Capture> captures_;
};

void registerTouchTypes();

}  // namespace fb

// The screen-space UI model: rectangles laid out against a 1280x720 reference screen,
// images, texts, buttons with bound operations and sliders with a value-changed event.
// Bindings name an object, a component type and an operation, so screens are pure data.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/registry.h"

namespace fb {

struct OpBinding {
  Ref<GameObject> target;
  std::string component;
  std::string op;
  Json arg;  // null: no argument (a slider passes its value to float operations)
};

template <>
struct FieldCodec<OpBinding> {
  static Json get(const OpBinding& b);
  static std::string set(OpBinding& b, const Json& j, const RefResolver& r);
};

// Runs each binding in order; a binding whose target is gone is skipped.
void runBindings(const std::vector<OpBinding>& bindings, const Json* value = nullptr);

class UIRect final : public Component {
 public:
  Vec2 anchorMin{0.5f}, anchorMax{0.5f};  // fractions of the parent rectangle
  Vec2 offsetMin{-50}, offsetMax{50};     // reference pixels from the anchors
  // Screen rectangle (x, y, w, h) in pixels for a screen of that size, y down.
  Vec4 screenRect(Vec2 screen) const;
};

class UIImage final : public Component {
 public:
  std::string sprite;  // texture path under content/, empty for a plain colour
  Color color;
  // A modal panel: fingers on it reach nothing beneath, and while it is the topmost one shown
  // the keyboard and gamepad focus stays inside it.
  bool blocksPointers = false;
};

class UIText final : public Component {
 public:
  std::string text;
  float fontSize = 32;
  Color color;
  int alignment = 1;  // 0 left, 1 centre, 2 right
};

class UIButton final : public Component {
 public:
  bool interactable = true;
  bool pressed = false;  // a finger is on it (drawn darker)
  bool focused = false;  // the keyboard and gamepad focus is on it (drawn with a bright rim)
  // The screen's way back: Escape, a gamepad's B or a phone's back button presses the shown,
  // interactive back button of the topmost panel.
  bool isBack = false;
  std::vector<OpBinding> onClick;
  // A press of the button: runs the bindings if it is interactive and shown; true if it ran.
  bool click();
  void Click() { click(); }
};

class UISlider final : public Component {
 public:
  float minValue = 0, maxValue = 1;
  bool interactable = true;
  bool focused = false;
  std::vector<OpBinding> onValueChanged;
  float value() const { return value_; }
  // Clamped; tells the bindings when the value changes.
  void setValue(float v);
  // Placing the handle without telling anyone (a screen restoring a stored volume).
  void setValueWithoutNotify(float v);

 private:
  float value_ = 0;
};

void registerUiTypes();

}  // namespace fb

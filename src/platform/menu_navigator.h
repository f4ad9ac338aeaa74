// Keyboard and gamepad on every screen. One shown, interactive button or slider holds the focus
// (drawn with a bright rim); "MenuUp", "MenuDown", "MenuLeft" and "MenuRight" move it to the
// nearest such element in that direction, "Submit" presses it, "Cancel" presses the back button
// (`UIButton.isBack`) of the topmost panel. Left and right step a focused slider instead.
// A panel whose image blocks pointers (`UIImage.blocksPointers`) is modal: while it is the
// topmost one shown, only the elements inside it take the focus and the back press; when it
// closes, the focus goes back to where it was.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/input.h"

namespace fb {

class Scene;
class UIButton;
class UIImage;
class UISlider;

enum class NavDirection { Up, Down, Left, Right };

class MenuNavigator {
 public:
  static constexpr const char* kUp = "MenuUp";
  static constexpr const char* kDown = "MenuDown";
  static constexpr const char* kLeft = "MenuLeft";
  static constexpr const char* kRight = "MenuRight";
  static constexpr const char* kSubmit = "Submit";
  static constexpr const char* kCancel = "Cancel";
  // A held direction repeats after this long, then at this period (unscaled seconds).
  static constexpr float kRepeatDelay = 0.45f, kRepeatPeriod = 0.15f;
  static constexpr float kSliderStep = 0.1f;  // share of the slider's range per step

  MenuNavigator() {
    candidates_.reserve(64);
    elements_.reserve(64);
    shown_.reserve(64);
  }
  // Once per frame, after the pointers were routed.
  void update(Scene& scene, Input& input, Vec2 screen, float unscaledSeconds);
  // The focused UIButton or UISlider, or nullptr.
  Component* focus() const { return focus_.get(); }
  void clear();

  // The element of `from`'s rectangle's nearest neighbour in `dir` among `candidates`, or
  // nullptr: the distance along the direction plus twice the sideways offset, between centres.
  static Component* neighbour(Component& from, const std::vector<Component*>& candidates, NavDirection dir,
                              Vec2 screen);

 private:
  void updateFully(Scene& scene, Input& input, Vec2 screen, float dt);
  void collect(Scene& scene);
  void refresh(Scene& scene);
  void setFocus(Component* c);
  bool step(const Input& input, ButtonId button, float dt, int index);
  void resolveButtons(Input& input);

  Ref<Component> focus_;
  // The elements focused before, newest last: closing a panel gives the focus back to the
  // element that had it before the panel opened.
  static constexpr int kHistory = 8;
  Ref<Component> history_[kHistory];
  int historyNext_ = 0;
  // The scene's buttons, sliders and modal images, looked up again only when objects come or go.
  // The components are those of the object, found once: components never leave their object.
  // The objects are held bare: an object leaves the scene's list when it is destroyed, and objects
  // only come at its end, so while the count and the last object stay the same every element's
  // object is still there.
  struct Element {
    GameObject* object;
    UIImage* image;
    UIButton* button;
    UISlider* slider;
  };
  std::vector<Element> elements_;
  // The elements with something shown (an active object, an enabled image, button or slider),
  // in order, looked for again only when some activity or enabling in the scene changed: the
  // rest can neither be modal nor take the focus.
  std::vector<const Element*> shown_;
  uint64_t shownVersion_ = 0;  // the scene's run version they were found at; 0 for none
  // The scene's run version at the end of an update that found nothing shown, focused or flashing
  // (0 for none): while it holds, so does all that. Elements come and go only with components,
  // whose adding and destroying move the version on.
  uint64_t idleVersion_ = 0;
  const Input* input_ = nullptr;
  ButtonId directions_[4], submit_, cancel_;
  const Scene* scene_ = nullptr;
  size_t objectCount_ = 0;
  Ref<GameObject> lastObject_;
  std::vector<Component*> candidates_;
  UIButton* back_ = nullptr;
  // A button pressed by key shows its pressed look for a moment, as under a finger.
  static constexpr float kFlashSeconds = 0.12f;
  Ref<Component> flash_;
  float flashLeft_ = 0;
  float held_[4] = {0, 0, 0, 0};
};

}  // namespace fb

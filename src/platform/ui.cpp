/*
 * Lays out UI rectangles, converts bindings to and from JSON, and runs them. A button click or a
 * changed slider value passes its bindings to one function, which finds the component by type name
 * on the target object and calls the operation by name. Names are checked when a binding is read,
 * but the target and its component are looked up again on each run, so objects may disappear in
 * between.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/log.h"

namespace fb {

Json FieldCodec<OpBinding>::get(const OpBinding& b) {
  return Json{{"target", FieldCodec<Ref<GameObject>>::get(b.target)}, {"component", b.component}, {"op", b.op},
              {"arg", b.arg}};
}

// Returns an empty string on success and a message otherwise. The fields are assigned before the
// names are looked up, so a binding rejected for an unknown name already holds the new values.
std::string FieldCodec<OpBinding>::set(OpBinding& b, const Json& j, const RefResolver& r) {
  if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("op"))
    return "a binding is {\"target\": path, \"component\": type, \"op\": name, \"arg\": value}";
  std::string err = FieldCodec<Ref<GameObject>>::set(b.target, j["target"], r);
  if (!err.empty()) return err;
  if (!j["component"].is_string() || !j["op"].is_string()) return "binding component and op are names";
  b.component = j["component"].get<std::string>();
  b.op = j["op"].get<std::string>();
  b.arg = j.contains("arg") ? j["arg"] : Json();
  const TypeInfo* t = Registry::instance().find(b.component);
  // An optional binding may name a part of the game this build does not have; it then does nothing.
  if (!t && j.contains("optional") && j["optional"].is_boolean() && j["optional"].get<bool>()) return {};
  if (!t) return "binding names unknown component \"" + b.component + "\"";
  if (!t->op(b.op)) return "binding names unknown operation " + b.component + "." + b.op;
  return {};
}

void runBindings(const std::vector<OpBinding>& bindings, const Json* value) {
  for (const OpBinding& b : bindings) {
    GameObject* o = b.target.get();
    if (!o) continue;
    Component* target = nullptr;
    // The loop does not stop at a match, so the last component of that type on the object is the
    // one used.
    for (const auto& c : o->components())
      if (c->type().name == b.component) target = c.get();
    if (!target) continue;
    const OpInfo* op = target->type().op(b.op);
    Json arg = b.arg;
    // The event's value only fills an empty argument of a float operation; an argument fixed in
    // the data wins. Working on a copy keeps the binding's own argument null for the next run.
    if (value && arg.is_null() && op && op->arg == ArgKind::Float) arg = *value;
    std::string err = callOperation(*target, b.op, arg);
    // A failed operation is logged and the remaining bindings still run.
    if (!err.empty()) logLine("%s: %s", o->path().c_str(), err.c_str());
  }
}

Vec4 UIRect::screenRect(Vec2 screen) const {
  // Reference pixels scale with the smaller of the two screen ratios, so a layout made for
  // 1280x720 keeps its proportions on any window.
  Vec4 parent(0, 0, screen.x, screen.y);
  // Only the direct parent is asked: if it has no UIRect, the whole screen is the parent
  // rectangle, whatever lies further up.
  if (Transform* p = transform().parent())
    if (UIRect* pr = findComponent<UIRect>(p->gameObject())) parent = pr->screenRect(screen);
  float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);
  // With the default anchors and offsets on a 1280x720 screen, x runs from 590 to 690 and y from
  // 310 to 410. At 2560x1440 the scale is 2, so the same element is 200 pixels square and still
  // centred.
  float x0 = parent.x + parent.z * anchorMin.x + offsetMin.x * k;
  float x1 = parent.x + parent.z * anchorMax.x + offsetMax.x * k;
  // Anchors count from the bottom like the reference layout; the screen's y runs down.
  float y0 = parent.y + parent.w * (1 - anchorMax.y) - offsetMax.y * k;
  float y1 = parent.y + parent.w * (1 - anchorMin.y) - offsetMin.y * k;
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UIButton::click() {
  // Tested at the click and not at the press, so a button disabled while the finger is down does
  // nothing.
  if (!interactable || !isActiveAndEnabled()) return false;
  runBindings(onClick);
  return true;
}

void UISlider::setValue(float v) {
  float c = std::clamp(v, minValue, maxValue);
  // Comparing after the clamp keeps a drag beyond the end from notifying again. The value is
  // stored before the bindings run, so one that sets the same value again stops here. The clamp
  // needs minValue to be no greater than maxValue.
  if (c == value_) return;
  value_ = c;
  Json j = c;
  runBindings(onValueChanged, &j);
}

void UISlider::setValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void registerUiTypes() {
  registerType<UIRect>("UIRect")
      .field("anchorMin", &UIRect::anchorMin)
      .field("anchorMax", &UIRect::anchorMax)
      .field("offsetMin", &UIRect::offsetMin)
      .field("offsetMax", &UIRect::offsetMax);
  registerType<UIImage>("UIImage")
      .field("sprite", &UIImage::sprite)
      .field("color", &UIImage::color)
      .field("blocksPointers", &UIImage::blocksPointers);
  registerType<UIText>("UIText")
      .field("text", &UIText::text)
      .field("fontSize", &UIText::fontSize)
      .field("color", &UIText::color)
      .field("alignment", &UIText::alignment);
  registerType<UIButton>("UIButton")
      .field("interactable", &UIButton::interactable)
      .field("isBack", &UIButton::isBack)
      .field("focused", &UIButton::focused)
      .field("onClick", &UIButton::onClick)
      .op("Click", &UIButton::Click);
  // The value is a property and not a field, so writing it through the registry also clamps and
  // notifies.
  registerType<UISlider>("UISlider")
      .field("minValue", &UISlider::minValue)
      .field("maxValue", &UISlider::maxValue)
      .field("interactable", &UISlider::interactable)
      .field("onValueChanged", &UISlider::onValueChanged)
      .property<float>("value", [](const UISlider& s) { return s.value(); }, [](UISlider& s, float v) { s.setValue(v); });
}

}  // namespace fb

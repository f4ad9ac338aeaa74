/*
 * Links scene data, the clip player and the object's components. The codec turns JSON into
 * ClipDefs, onCreate hands them to the player, and the player's events come back through fire as
 * calls to operations by name.
 */
#include "platform/animation.h"

#include "platform/log.h"

namespace fb {

namespace {
const EnumNames kWrapNames = {{"Once", 0}, {"Loop", 1}, {"ClampForever", 2}};
}

Json FieldCodec<ClipDef>::get(const ClipDef& c) {
  return Json{{"name", c.name}, {"length", c.length}, {"wrap", enumToJson(static_cast<int>(c.wrap), kWrapNames)},
              {"speed", c.speed}};
}

// A fault found after the first check leaves c partly written. A missing wrap means Once; a
// missing or non-numeric speed means 1 without a fault.
std::string FieldCodec<ClipDef>::set(ClipDef& c, const Json& j, const RefResolver&) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("length") ||
      !j["length"].is_number())
    return "a clip is {\"name\": text, \"length\": seconds, \"wrap\": Once|Loop|ClampForever}";
  c.name = j["name"].get<std::string>();
  c.length = j["length"].get<float>();
  if (!(c.length > 0)) return "clip \"" + c.name + "\" needs a length above 0";
  int wrap = 0;
  if (j.contains("wrap")) {
    std::string err = enumFromJson(wrap, j["wrap"], kWrapNames);
    if (!err.empty()) return "clip \"" + c.name + "\" wrap: " + err;
  }
  c.wrap = static_cast<WrapMode>(wrap);
  c.speed = j.contains("speed") && j["speed"].is_number() ? j["speed"].get<float>() : 1.0f;
  return {};
}

void Animation::onCreate() {
  for (const ClipDef& c : clips) {
    // A repeated name updates the clip already added, so later values replace earlier ones.
    player_.addClip(c.name, c.length, c.wrap);
    if (ClipState* s = player_.clip(c.name)) s->setSpeed(c.speed);
  }
  if (!playAutomatically.empty()) player_.play(playAutomatically);
}

void Animation::fire(const std::string& handler) {
  // Every component of the object with an operation of that name hears the event.
  GameObject& o = gameObject();
  // By index with the size read each time, so an operation that adds a component leaves no stale
  // iterator here.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component& c = *o.components()[i];
    if (!c.isActiveAndEnabled()) continue;
    if (const OpInfo* op = c.type().op(handler); op && op->arg == ArgKind::None) op->call(c, Json());
  }
}

std::string Animation::currentClip() const {
  const ClipState* best = nullptr;
  // A clip fading out is passed over even at weight 0.9 while the incoming one is at 0.1; on equal
  // weights the first in the player's order wins.
  for (const ClipState& c : player_.clips())
    if (c.enabled() && !c.fadingOut() && (!best || c.weight() > best->weight())) best = &c;
  return best ? best->name() : std::string();
}

void registerAnimationTypes() {
  registerType<Animation>("Animation")
      .field("clips", &Animation::clips)
      .field("playAutomatically", &Animation::playAutomatically)
      .property<std::string>("currentClip", [](const Animation& a) { return a.currentClip(); },
                             [](Animation& a, const std::string& n) { a.Play(n); });
}

}  // namespace fb

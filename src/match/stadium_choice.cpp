/*
 * Works in one pass at creation: find the StadiumLook, load and parse the list, pick an entry by
 * the saved index, test it, then apply it. Each early return logs its reason and leaves both the
 * scene's look and chosen unchanged. applyFields serves the test and the real write alike.
 */
#include "match/stadium_choice.h"

#include <optional>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/stadium_look.h"
#include "state/checked_keys.h"
#include "platform/registry.h"

namespace fb {

namespace {

// Sets every field of `look` named in `entry`; the first fault stops it.
std::string applyFields(StadiumLook& look, const TypeInfo& type, const Json& entry, const RefResolver& refs) {
  if (!entry.is_object()) return "a look is an object of StadiumLook fields";
  // Fields set before a fault stay set, so an unproven entry needs a look that can be thrown away.
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const FieldInfo* f = type.field(it.key());
    if (!f) return "StadiumLook has no field \"" + it.key() + "\"";
    std::string err = f->set(look, *it, refs);
    if (!err.empty()) return "\"" + it.key() + "\": " + err;
  }
  return {};
}

}  // namespace

void StadiumChoice::onCreate() {
  StadiumLook* look = gameObject().getComponent<StadiumLook>();
  if (!look) {
    logLine("stadium: %s has no StadiumLook to dress; the ground keeps its default look", gameObject().path().c_str());
    return;
  }
  Engine& engine = Engine::current();
  std::optional<std::string> text = engine.resources().loadText(stadiums);
  // Exceptions are off: malformed text gives a discarded value, which is no object and ends in the
  // same branch as a missing file.
  Json doc = text ? Json::parse(*text, nullptr, false) : Json();
  const Json* list = doc.is_object() && doc.contains("stadiums") && doc["stadiums"].is_array() ? &doc["stadiums"] : nullptr;
  if (!list || list->empty()) {
    logLine("stadium: %s is missing or holds no \"stadiums\" list; the ground keeps its default look",
            engine.resources().fullPath(stadiums + ".json").c_str());
    return;
  }
  int count = static_cast<int>(list->size());
  std::string fault;
  // Indices start at 0. The fallback must fit the list too: 3 entries give 1, a single entry gives
  // 0.
  int n = readIndex(engine.prefs(), keys::Selected_Stadium, count, kDefaultStadium < count ? kDefaultStadium : 0, &fault);
  if (!fault.empty()) logLine("stadium: %s", fault.c_str());
  const Json& entry = (*list)[static_cast<size_t>(n)];
  const Json& fields = entry.is_object() && entry.contains("look") ? entry["look"] : entry;
  // Tried on a spare look first, so a bad entry leaves the scene's look whole.
  StadiumLook trial;
  std::string err = applyFields(trial, look->type(), fields, scene());
  if (!err.empty()) {
    logLine("stadium: entry %d of %s: %s; the ground keeps its default look", n, stadiums.c_str(), err.c_str());
    return;
  }
  // The result can be dropped, as the same fields just passed on the trial.
  applyFields(*look, look->type(), fields, scene());
  chosen = n;
}

void registerStadiumChoice() {
  registerType<StadiumChoice>("StadiumChoice").field("stadiums", &StadiumChoice::stadiums).field("chosen", &StadiumChoice::chosen);
}

}  // namespace fb

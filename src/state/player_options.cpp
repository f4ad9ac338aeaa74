/*
 * Reads the touch options from the store into a plain struct and writes them back within the same
 * limits. The two floats go through rangedFloat, which checks presence, type, finiteness and range
 * in that order; the two flags are on only for a stored 1.
 */
#include "state/player_options.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

bool holdsType(const PrefStore& s, const char* key, KeyType t) {
  for (const auto& [k, v] : s.entries())
    if (k == key)
      return (t == KeyType::Int && std::holds_alternative<int>(v)) ||
             (t == KeyType::Float && std::holds_alternative<float>(v)) ||
             (t == KeyType::String && std::holds_alternative<std::string>(v));
  return true;  // absent: the reader's default is right
}

float rangedFloat(const PrefStore& s, const SavedKey& k, float lo, float hi, float fallback) {
  if (!s.hasKey(k.name)) return fallback;
  if (!holdsType(s, k.name, KeyType::Float)) {
    logLine("saved key %s is not a number; using %.2f", k.name, fallback);
    return fallback;
  }
  float v = readFloat(s, k);
  // NaN makes both comparisons below false and would be returned as it is, so it has to be caught
  // before them.
  if (!std::isfinite(v)) return fallback;
  // A stored size of 2.0 comes back as 1.5 and one of 0.5 as 0.75: the nearest limit, not the
  // fallback.
  if (v < lo || v > hi) {
    float c = std::clamp(v, lo, hi);
    logLine("saved key %s = %.2f is outside %.2f..%.2f; using %.2f", k.name, v, lo, hi, c);
    return c;
  }
  return v;
}

}  // namespace

TouchOptions readTouchOptions(const PrefStore& s) {
  TouchOptions o;
  o.floatingStick = readInt(s, keys::Stick_Mode) == 1;
  o.leftHanded = readInt(s, keys::Left_Handed) == 1;
  o.size =
      rangedFloat(s, keys::Controls_Size, TouchOptions::kMinSize, TouchOptions::kMaxSize, TouchOptions::kDefaultSize);
  o.opacity = rangedFloat(s, keys::Controls_Opacity, TouchOptions::kMinOpacity, TouchOptions::kMaxOpacity,
                          TouchOptions::kDefaultOpacity);
  return o;
}

void writeTouchOptions(PrefStore& s, const TouchOptions& o) {
  writeInt(s, keys::Stick_Mode, o.floatingStick ? 1 : 0);
  writeInt(s, keys::Left_Handed, o.leftHanded ? 1 : 0);
  // Clamped on the way out too, so a size of 3.0 is stored as 1.5.
  writeFloat(s, keys::Controls_Size, std::clamp(o.size, TouchOptions::kMinSize, TouchOptions::kMaxSize));
  writeFloat(s, keys::Controls_Opacity, std::clamp(o.opacity, TouchOptions::kMinOpacity, TouchOptions::kMaxOpacity));
}

}  // namespace fb

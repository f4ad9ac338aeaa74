/*
 * Both readers settle a key's type through intKeyState before they judge its value, so a string or
 * float is reported as such and not taken for a stored 0. A refused value gives a replacement and
 * a fault text.
 */
#include "state/checked_keys.h"

#include <variant>

#include "platform/log.h"

namespace fb {

IntKey intKeyState(const PrefStore& s, const std::string& key) {
  if (!s.hasKey(key)) return IntKey::Absent;
  // A present key that reads 0 may hold another type; only then is the full list worth a look.
  if (s.getInt(key) != 0) return IntKey::Int;
  for (const auto& [k, v] : s.entries())
    if (k == key) return std::holds_alternative<int>(v) ? IntKey::Int : IntKey::OtherType;
  return IntKey::Absent;
}

int readCoins(const PrefStore& s, std::string* fault) {
  const char* key = keys::Total_Coins.name;
  IntKey state = intKeyState(s, key);
  std::string why;
  int coins = s.getInt(key);
  if (state == IntKey::OtherType) {
    why = "\"Total_Coins\" holds no whole number; counting 0 coins";
  } else if (coins < 0) {
    why = "\"Total_Coins\" is " + std::to_string(coins) + ", below 0; counting 0 coins";
  } else {
    return coins;
  }
  if (fault) {
    *fault = why;
  } else {
    logLine("%s", why.c_str());
  }
  return 0;
}

// A good or absent key leaves *fault as it was, so a caller that tests the text must start with an
// empty one. The fallback itself is not checked against count.
int readIndex(const PrefStore& s, const SavedKey& k, int count, int fallback, std::string* fault) {
  IntKey state = intKeyState(s, k.name);
  if (state == IntKey::Absent) return fallback;
  std::string name = std::string("\"") + k.name + "\"";
  if (state == IntKey::OtherType) {
    if (fault) *fault = name + " holds no whole number; using " + std::to_string(fallback);
    return fallback;
  }
  int v = s.getInt(k.name);
  // With a count of 8, 7 is returned while 8 and -1 give the fallback.
  if (v < 0 || v >= count) {
    if (fault)
      *fault = name + " is " + std::to_string(v) + ", not from 0 to " + std::to_string(count - 1) + "; using " +
               std::to_string(fallback);
    return fallback;
  }
  return v;
}

}  // namespace fb

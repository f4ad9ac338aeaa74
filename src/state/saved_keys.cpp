/*
 * Passes typed reads and writes to the store under the key's name, and resets the run state and
 * exposes it by name. The asserts on a key's type vanish in a build with NDEBUG.
 */
#include "state/saved_keys.h"

#include <cassert>

#include "platform/run_vars.h"

namespace fb {

int readInt(const PrefStore& s, const SavedKey& k) {
  assert(k.type == KeyType::Int);
  return s.getInt(k.name);
}
float readFloat(const PrefStore& s, const SavedKey& k) {
  assert(k.type == KeyType::Float);
  return s.getFloat(k.name);
}
std::string readString(const PrefStore& s, const SavedKey& k) {
  assert(k.type == KeyType::String);
  return s.getString(k.name);
}
void writeInt(PrefStore& s, const SavedKey& k, int v) {
  assert(k.type == KeyType::Int);
  s.setInt(k.name, v);
}
void writeFloat(PrefStore& s, const SavedKey& k, float v) {
  assert(k.type == KeyType::Float);
  s.setFloat(k.name, v);
}
void writeString(PrefStore& s, const SavedKey& k, const std::string& v) {
  assert(k.type == KeyType::String);
  s.setString(k.name, v);
}

// These repeat the defaults in the declarations, so the two must change together.
void RunState::reset() {
  is_Training_Mode = false;
  Selected_Level_No = 0;
  Level_no_to_Enable_Trophy = 0;
}

void registerRunState() {
  RunVars& v = RunVars::instance();
  // Each accessor finds its variable when called, so it reaches the calling thread's own copy.
  v.add("is_Training_Mode", []() -> bool& { return RunState::is_Training_Mode; });
  v.add("Selected_Level_No", []() -> int& { return RunState::Selected_Level_No; });
  v.add("Level_no_to_Enable_Trophy", []() -> int& { return RunState::Level_no_to_Enable_Trophy; });
}

}  // namespace fb

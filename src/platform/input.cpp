#include "platform/input.h"

#include <algorithm>

namespace fb {

float Input::getAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  float v = std::clamp(value, -1.0f, 1.0f);
  if (it == axes_.end()) {
    axes_.emplace(std::string(name), v);
  } else {
    it->second = v;
  }
}

bool Input::held(const Map& m, std::string_view n) {
  auto it = m.find(n);
  return it != m.end() && it->second.held;
}

bool Input::edge(const Map& m, std::string_view n, bool down) {
  auto it = m.find(n);
  if (it == m.end()) return false;
  return down ? (it->second.held && !it->second.prev) : (!it->second.held && it->second.prev);
}

void Input::set(Map& m, std::string_view n, bool held) {
  auto it = m.find(n);
  if (it == m.end()) it = m.emplace(std::string(n), State{}).first;
  it->second.held = held;
  it->second.releaseAfterFrame = false;
}

void Input::tapButton(std::string_view name) {
  set(buttons_, name, true);
  buttons_.find(name)->second.releaseAfterFrame = true;
}

void Input::endFrame() {
  for (Map* m : {&buttons_, &keys_})
    for (auto& [name, s] : *m) {
      s.prev = s.held;
      if (s.releaseAfterFrame) {
        s.held = false;
        s.releaseAfterFrame = false;
      }
    }
}

void Input::clear() {
  axes_.clear();
  buttons_.clear();
  keys_.clear();
}

}  // namespace fb

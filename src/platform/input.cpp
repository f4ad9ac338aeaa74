#include "platform/input.h"

#include <algorithm>

namespace fb {

float Input::getAxis(std::string_view name) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) return 0.0f;
  float sum = 0;
  for (float v : it->second) sum += v;
  return std::clamp(sum, -1.0f, 1.0f);
}

void Input::setAxis(std::string_view name, float value, InputSource source) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), std::array<float, kSources>{}).first;
  it->second[static_cast<size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::setButton(std::string_view name, bool held, InputSource source) { set(buttons_, name, held, source); }

bool Input::held(const Map& m, std::string_view n) {
  auto it = m.find(n);
  return it != m.end() && it->second.held;
}

bool Input::edge(const Map& m, std::string_view n, bool down) {
  auto it = m.find(n);
  if (it == m.end()) return false;
  return down ? (it->second.held && !it->second.prev) : (!it->second.held && it->second.prev);
}

void Input::set(Map& m, std::string_view n, bool held, InputSource source) {
  auto it = m.find(n);
  if (it == m.end()) it = m.emplace(std::string(n), State{}).first;
  State& s = it->second;
  s.by[static_cast<size_t>(source)] = held;
  s.held = false;
  for (bool b : s.by) s.held = s.held || b;
  s.releaseAfterFrame = false;
}

void Input::tapButton(std::string_view name) {
  set(buttons_, name, true, InputSource::Script);
  buttons_.find(name)->second.releaseAfterFrame = true;
}

Pointer* Input::pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::pointerDown(int id, Vec2 at) {
  Pointer* p = pointer(id);
  if (!p) {
    pointers_.push_back({});
    p = &pointers_.back();
    p->id = id;
  }
  p->position = at;
  p->down = true;
  p->pressed = true;
}

void Input::pointerMove(int id, Vec2 at) {
  if (Pointer* p = pointer(id)) p->position = at;
}

void Input::pointerUp(int id, Vec2 at) {
  if (Pointer* p = pointer(id)) {
    p->position = at;
    p->down = false;
    p->released = true;
  }
}

void Input::endFrame() {
  for (Map* m : {&buttons_, &keys_})
    for (auto& [name, s] : *m) {
      s.prev = s.held;
      if (s.releaseAfterFrame) {
        s.by[static_cast<size_t>(InputSource::Script)] = false;
        s.held = false;
        for (bool b : s.by) s.held = s.held || b;
        s.releaseAfterFrame = false;
      }
    }
  // A finger lifted this frame is gone; one still down loses this frame's edge.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.down; }),
                  pointers_.end());
  for (Pointer& p : pointers_) p.pressed = p.released = false;
}

void Input::clear() {
  axes_.clear();
  buttons_.clear();
  keys_.clear();
  pointers_.clear();
}

}  // namespace fb

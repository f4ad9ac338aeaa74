/*
 * Turns input written between frames into the values a frame reads. Names resolve through a map to
 * an index into a vector, and ids carry that index directly. Buttons and keys share one table
 * type, whose changed flag tells endFrame whether a pass is needed. endFrame must come after the
 * frame's reads, because it ends the pressed and released edges.
 */
#include "platform/input.h"

#include <algorithm>

namespace fb {

template <class T>
std::uint32_t Input::slot(Index& index, std::vector<T>& slots, std::string_view name) {
  auto it = index.find(name);
  if (it != index.end()) return it->second;
  // Slots are only appended, so a stored index stays right when the vector grows and moves its
  // elements.
  const auto i = static_cast<std::uint32_t>(slots.size());
  slots.push_back(T{});
  index.emplace(std::string(name), i);
  return i;
}

AxisId Input::axis(std::string_view name) { return {slot(axisIndex_, axes_, name)}; }
ButtonId Input::button(std::string_view name) { return {slot(buttons_.index, buttons_.states, name)}; }
KeyId Input::key(std::string_view name) { return {slot(keys_.index, keys_.states, name)}; }

float Input::getAxis(std::string_view name) const {
  auto it = axisIndex_.find(name);
  return it == axisIndex_.end() ? 0.0f : getAxis(AxisId{it->second});
}

float Input::getAxis(AxisId id) const {
  if (id.index >= axes_.size()) return 0.0f;
  // Opposed sources cancel: keyboard 1 and gamepad -1 read 0, while 1 and 0.5 read 1 after the
  // clamp.
  float sum = 0;
  for (float v : axes_[id.index]) sum += v;
  return std::clamp(sum, -1.0f, 1.0f);
}

void Input::setAxis(AxisId id, float value, InputSource source) {
  if (id.index >= axes_.size()) return;
  axes_[id.index][static_cast<size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::held(const Table& t, std::string_view n) {
  auto it = t.index.find(n);
  return it != t.index.end() && held(t, it->second);
}

bool Input::edge(const Table& t, std::string_view n, bool down) {
  auto it = t.index.find(n);
  return it != t.index.end() && edge(t, it->second, down);
}

void Input::set(Table& t, std::string_view n, bool held, InputSource source) {
  State& s = t.states[slot(t.index, t.states, n)];
  set(s, held, source);
  mark(t, s);
}

void Input::tapButton(std::string_view name) {
  set(buttons_, name, true, InputSource::Script);
  // Must follow set, which clears releaseAfterFrame. changed is raised here too: for a button
  // already held last frame, mark sees no difference and endFrame would skip the release.
  buttons_.states[buttons_.index.find(name)->second].releaseAfterFrame = true;
  buttons_.changed = true;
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
  // Untouched since the last frame, every state already is its own previous one.
  for (Table* t : {&buttons_, &keys_}) {
    if (!t->changed) continue;
    t->changed = false;
    for (State& s : t->states) {
      // Taken before the release below, so a finished tap leaves prev true and held false, and the
      // next frame sees the up edge.
      s.prev = s.held;
      if (s.releaseAfterFrame) {
        s.by[static_cast<size_t>(InputSource::Script)] = false;
        s.held = false;
        for (bool b : s.by) s.held = s.held || b;
        s.releaseAfterFrame = false;
        t->changed = true;  // released after the frame: next frame's previous state differs
      }
    }
  }
  // A finger lifted this frame is gone; one still down loses this frame's edge.
  if (pointers_.empty()) return;
  // Lifted pointers stay listed until here; one that went down and up between two frames shows
  // both edges for one frame.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.down; }),
                  pointers_.end());
  for (Pointer& p : pointers_) p.pressed = p.released = false;
}

void Input::clear() {
  // Names and vector lengths stay. prev is reset as well, so a button held before gives no up
  // edge.
  for (Axis& a : axes_) a = Axis{};
  for (Table* t : {&buttons_, &keys_})
    for (State& s : t->states) s = State{};
  pointers_.clear();
}

}  // namespace fb

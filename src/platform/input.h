// Virtual axes ("Horizontal", "Vertical"), virtual buttons ("Fire1", "Fire2", "Pause") and
// keyboard keys by lower-case name ("z", "escape"). Backends and tests write held states
// between frames; the frame reads them, with pressed/released relative to the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace fb {

// Who moves an axis or holds a button. The value the game reads is the sum of every source's
// axis (clamped to -1..1) and the "or" of every source's button, so the keyboard, the on-screen
// stick and a gamepad can all steer without fighting over one value.
enum class InputSource { Script = 0, Keyboard, Touch, Gamepad, Count };

// One finger on the screen, or the mouse acting as one (id 0). Screen pixels, y down.
struct Pointer {
  int id = 0;
  Vec2 position{0};
  bool down = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

// An axis, button or key named once: its slot is never removed, so code that reads an input
// every frame looks its name up once (Input::axis, button, key) and reads by id from then on.
// A default id names nothing and reads as neutral.
template <class Kind>
struct InputId {
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);
  std::uint32_t index = kNone;
  bool valid() const { return index != kNone; }
};
struct AxisKind;
struct ButtonKind;
struct KeyKind;
using AxisId = InputId<AxisKind>;
using ButtonId = InputId<ButtonKind>;
using KeyId = InputId<KeyKind>;

class Input {
 public:
  // The slot of a name, made (neutral: centred, up) the first time it is asked for.
  AxisId axis(std::string_view name);
  ButtonId button(std::string_view name);
  KeyId key(std::string_view name);

  float getAxis(std::string_view name) const;
  float getAxis(AxisId id) const;
  void setAxis(std::string_view name, float value) { setAxis(name, value, InputSource::Script); }
  void setAxis(std::string_view name, float value, InputSource source) { setAxis(axis(name), value, source); }
  void setAxis(AxisId id, float value, InputSource source);

  bool getButton(std::string_view name) const { return held(buttons_, name); }
  bool getButtonDown(std::string_view name) const { return edge(buttons_, name, true); }
  bool getButtonUp(std::string_view name) const { return edge(buttons_, name, false); }
  bool getButton(ButtonId id) const { return held(buttons_, id.index); }
  bool getButtonDown(ButtonId id) const { return edge(buttons_, id.index, true); }
  bool getButtonUp(ButtonId id) const { return edge(buttons_, id.index, false); }
  void setButton(std::string_view name, bool held) { setButton(name, held, InputSource::Script); }
  void setButton(std::string_view name, bool held, InputSource source) { set(buttons_, name, held, source); }

  bool getKey(std::string_view key) const { return held(keys_, key); }
  bool getKeyDown(std::string_view key) const { return edge(keys_, key, true); }
  bool getKeyUp(std::string_view key) const { return edge(keys_, key, false); }
  bool getKey(KeyId id) const { return held(keys_, id.index); }
  bool getKeyDown(KeyId id) const { return edge(keys_, id.index, true); }
  bool getKeyUp(KeyId id) const { return edge(keys_, id.index, false); }
  void setKey(std::string_view key, bool held) { set(keys_, key, held, InputSource::Keyboard); }
  // Inline: the autopilot holds its keys through this every frame.
  void setKey(KeyId id, bool held) {
    if (id.index >= keys_.states.size()) return;
    State& s = keys_.states[id.index];
    set(s, held, InputSource::Keyboard);
    mark(keys_, s);
  }

  // Held for exactly one frame: pressed now, released by the end of this frame.
  void tapButton(std::string_view name);

  // Pointers: backends report finger and mouse states between frames.
  void pointerDown(int id, Vec2 at);
  void pointerMove(int id, Vec2 at);
  void pointerUp(int id, Vec2 at);
  const std::vector<Pointer>& pointers() const { return pointers_; }

  // After every frame: this frame's states become the previous ones.
  void endFrame();
  // Everything back to neutral; the ids handed out stay valid.
  void clear();

 private:
  static constexpr size_t kSources = static_cast<size_t>(InputSource::Count);
  // Eight bytes, so that a table's size (read on every look-up by id) is a shift of its length.
  struct alignas(8) State {
    std::array<bool, kSources> by{};
    bool held = false;
    bool prev = false;
    bool releaseAfterFrame = false;
  };
  using Index = std::map<std::string, std::uint32_t, std::less<>>;
  using Axis = std::array<float, kSources>;
  struct Table {
    Index index;
    std::vector<State> states;
    // Some state may differ from the one of the last frame, or is to be released after this one:
    // endFrame has work to do. False: every state is its own previous one.
    bool changed = false;
  };
  template <class T>
  static std::uint32_t slot(Index& index, std::vector<T>& slots, std::string_view name);
  static bool held(const Table& t, std::string_view n);
  static bool edge(const Table& t, std::string_view n, bool down);
  static bool held(const Table& t, std::uint32_t i) { return i < t.states.size() && t.states[i].held; }
  static bool edge(const Table& t, std::uint32_t i, bool down) {
    if (i >= t.states.size()) return false;
    const State& s = t.states[i];
    return down ? (s.held && !s.prev) : (!s.held && s.prev);
  }
  static void set(Table& t, std::string_view n, bool held, InputSource source);
  static void set(State& s, bool held, InputSource source) {
    s.by[static_cast<size_t>(source)] = held;
    bool any = false;
    for (bool b : s.by) any = any || b;
    s.held = any;
    s.releaseAfterFrame = false;
  }
  // A state held as it was at the last frame leaves endFrame nothing to do for it.
  static void mark(Table& t, const State& s) {
    if (s.held != s.prev) t.changed = true;
  }
  Pointer* pointer(int id);

  Index axisIndex_;
  std::vector<Axis> axes_;
  Table buttons_, keys_;
  std::vector<Pointer> pointers_;
};

}  // namespace fb

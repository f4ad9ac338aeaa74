// Virtual axes ("Horizontal", "Vertical"), virtual buttons ("Fire1", "Fire2", "Pause") and
// keyboard keys by lower-case name ("z", "escape"). Backends and tests write held states
// between frames; the frame reads them, with pressed/released relative to the last frame.
#pragma once

#include <array>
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

class Input {
 public:
  float getAxis(std::string_view name) const;
  void setAxis(std::string_view name, float value) { setAxis(name, value, InputSource::Script); }
  void setAxis(std::string_view name, float value, InputSource source);

  bool getButton(std::string_view name) const { return held(buttons_, name); }
  bool getButtonDown(std::string_view name) const { return edge(buttons_, name, true); }
  bool getButtonUp(std::string_view name) const { return edge(buttons_, name, false); }
  void setButton(std::string_view name, bool held) { setButton(name, held, InputSource::Script); }
  void setButton(std::string_view name, bool held, InputSource source);

  bool getKey(std::string_view key) const { return held(keys_, key); }
  bool getKeyDown(std::string_view key) const { return edge(keys_, key, true); }
  bool getKeyUp(std::string_view key) const { return edge(keys_, key, false); }
  void setKey(std::string_view key, bool held) { set(keys_, key, held, InputSource::Keyboard); }

  // Held for exactly one frame: pressed now, released by the end of this frame.
  void tapButton(std::string_view name);

  // Pointers: backends report finger and mouse states between frames.
  void pointerDown(int id, Vec2 at);
  void pointerMove(int id, Vec2 at);
  void pointerUp(int id, Vec2 at);
  const std::vector<Pointer>& pointers() const { return pointers_; }

  // After every frame: this frame's states become the previous ones.
  void endFrame();
  void clear();

 private:
  static constexpr size_t kSources = static_cast<size_t>(InputSource::Count);
  struct State {
    std::array<bool, kSources> by{};
    bool held = false;
    bool prev = false;
    bool releaseAfterFrame = false;
  };
  using Map = std::map<std::string, State, std::less<>>;
  static bool held(const Map& m, std::string_view n);
  static bool edge(const Map& m, std::string_view n, bool down);
  static void set(Map& m, std::string_view n, bool held, InputSource source);
  Pointer* pointer(int id);

  std::map<std::string, std::array<float, kSources>, std::less<>> axes_;
  Map buttons_, keys_;
  std::vector<Pointer> pointers_;
};

}  // namespace fb

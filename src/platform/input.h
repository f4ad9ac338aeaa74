// Virtual axes ("Horizontal", "Vertical"), virtual buttons ("Fire1", "Fire2", "Pause") and
// keyboard keys by lower-case name ("z", "escape"). Backends and tests write held states
// between frames; the frame reads them, with pressed/released relative to the last frame.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace fb {

class Input {
 public:
  float getAxis(std::string_view name) const;
  void setAxis(std::string_view name, float value);

  bool getButton(std::string_view name) const { return held(buttons_, name); }
  bool getButtonDown(std::string_view name) const { return edge(buttons_, name, true); }
  bool getButtonUp(std::string_view name) const { return edge(buttons_, name, false); }
  void setButton(std::string_view name, bool held) { set(buttons_, name, held); }

  bool getKey(std::string_view key) const { return held(keys_, key); }
  bool getKeyDown(std::string_view key) const { return edge(keys_, key, true); }
  bool getKeyUp(std::string_view key) const { return edge(keys_, key, false); }
  void setKey(std::string_view key, bool held) { set(keys_, key, held); }

  // Held for exactly one frame: pressed now, released by the end of this frame.
  void tapButton(std::string_view name);

  // After every frame: this frame's states become the previous ones.
  void endFrame();
  void clear();

 private:
  struct State {
    bool held = false;
    bool prev = false;
    bool releaseAfterFrame = false;
  };
  using Map = std::map<std::string, State, std::less<>>;
  static bool held(const Map& m, std::string_view n);
  static bool edge(const Map& m, std::string_view n, bool down);
  static void set(Map& m, std::string_view n, bool held);

  std::map<std::string, float, std::less<>> axes_;
  Map buttons_, keys_;
};

}  // namespace fb

// The per-object animation component: named clips (length, wrap) from the scene or prefab,
// played and cross-faded by game code, with events that call an operation of that name on
// the object's components when playback passes their time. Clips from content/clips carry
// keyframes for the renderer; timing and events are the same with or without a window.
#pragma once

#include <string>
#include <vector>

#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/registry.h"

namespace fb {

struct ClipDef {
  std::string name;
  float length = 1;
  WrapMode wrap = WrapMode::Once;
  float speed = 1;
};

template <>
struct FieldCodec<ClipDef> {
  static Json get(const ClipDef& c);
  static std::string set(ClipDef& c, const Json& j, const RefResolver& r);
};

class Animation : public Component {
 public:
  std::vector<ClipDef> clips;
  std::string playAutomatically;  // clip started when the object is created, if set

  void onCreate() override;
  void onAnimate(float dt) override;

  bool Play(const std::string& name) { return player_.play(name); }
  bool CrossFade(const std::string& name, float fade = AnimationPlayer::kDefaultFade) {
    return player_.crossFade(name, fade);
  }
  bool IsPlaying(const std::string& name) const { return player_.isPlaying(name); }
  bool isPlaying() const { return player_.isPlaying(); }
  void Stop() { player_.stop(); }
  void Stop(const std::string& name) { player_.stop(name); }
  ClipState* operator[](const std::string& name) { return player_.clip(name); }
  const ClipState* operator[](const std::string& name) const { return player_.clip(name); }
  bool AddEvent(const std::string& clip, float time, const std::string& handler) {
    return player_.addEvent(clip, time, handler);
  }
  AnimationPlayer& player() { return player_; }
  const AnimationPlayer& player() const { return player_; }
  // The clip currently at full weight (or fading in), for probes.
  std::string currentClip() const;

 private:
  void fire(const std::string& handler);
  AnimationPlayer player_;
};

void registerAnimationTypes();

}  // namespace fb

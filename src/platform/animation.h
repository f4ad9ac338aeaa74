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

class Animation final : public Component {
 public:
  std::vector<ClipDef> clips;
  std::string playAutomatically;  // clip started when the object is created, if set

  void onCreate() override;
  void onAnimate(float dt) override { animate(dt); }
  // The step itself, inline: the scene calls it without the virtual call for every animation of
  // the scene, every frame, and the usual update (no clip with events) is inline in the player.
  void animate(float dt) {
    player_.update(dt, [this](const std::string& handler, const std::string&) { fire(handler); });
  }
  // animate() by a dt that AnimationPlayer::advances().
  void animateBy(float dt) {
    player_.step(dt, [this](const std::string& handler, const std::string&) { fire(handler); });
  }

  // Names are views so that playing a clip by a literal name every frame allocates nothing.
  bool Play(std::string_view name) { return player_.play(name); }
  bool CrossFade(std::string_view name, float fade = AnimationPlayer::kDefaultFade) {
    return player_.crossFade(name, fade);
  }
  bool IsPlaying(std::string_view name) const { return player_.isPlaying(name); }
  bool isPlaying() const { return player_.isPlaying(); }
  void Stop() { player_.stop(); }
  void Stop(std::string_view name) { player_.stop(name); }
  ClipState* operator[](std::string_view name) { return player_.clip(name); }
  const ClipState* operator[](std::string_view name) const { return player_.clip(name); }
  bool AddEvent(std::string_view clip, float time, std::string_view handler) {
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

// Playback of named animation clips: per-clip time, cross-fade weights and timed
// events. Game logic takes action durations and kick/throw moments from here, so it
// runs the same with or without a skeleton; a pose sampler reads clips() for each
// clip's time and weight and owns no timing of its own.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fb {

enum class WrapMode {
  Once,          // stops at the end: no longer playing, time back to 0
  Loop,          // wraps to 0 at the end; time stays in [0, length)
  ClampForever,  // holds the last pose at the end and keeps playing
};

// A handler name that fires when playback passes `time()` seconds into its clip.
class AnimationEvent {
 public:
  float time() const { return time_; }
  const std::string& handler() const { return *handler_; }

 private:
  friend class AnimationPlayer;
  AnimationEvent(float time, const std::string* handler, std::uint32_t order)
      : time_(time), handler_(handler), order_(order) {}

  float time_;
  const std::string* handler_;  // interned by the player so handlers get a stable reference
  std::uint32_t order_;         // insertion order, which decides between equal times
};

// A clip's place in AnimationPlayer::clips(). Clips are never removed, so the id of a clip
// stays valid for the player's life: code that plays a clip every frame names it once.
using ClipId = std::int32_t;
inline constexpr ClipId kNoClip = -1;

// Playback state of one clip. The player owns everything but speed and time, which game
// code may tune; the rest is read-only so the player's fade and event rules hold.
class ClipState {
 public:
  const std::string& name() const { return *name_; }
  float length() const { return length_; }
  WrapMode wrap() const { return wrap_; }

  float speed() const { return speed_; }
  // Negative, NaN and infinite speeds become 0 (frozen): playback never runs backwards. Two
  // comparisons say it (NaN fails both), cheaper than a finiteness test: players set it each frame.
  void setSpeed(float speed) { speed_ = speed > 0 && speed <= std::numeric_limits<float>::max() ? speed : 0; }

  // Seconds into the clip: within [0, length) for Loop, [0, length] otherwise.
  float time() const { return time_; }
  // Seeks without firing the events in between. Loop wraps the value, the others clamp it.
  void setTime(float seconds);
  float normalizedTime() const { return time_ / length_; }
  void setNormalizedTime(float fraction) { setTime(fraction * length_); }

  float weight() const { return weight_; }
  bool enabled() const { return enabled_; }
  bool fadingIn() const { return enabled_ && fading_ && fadeTarget_ > 0; }
  bool fadingOut() const { return enabled_ && fading_ && fadeTarget_ == 0; }

  // Sorted by time; equal times in insertion order.
  std::span<const AnimationEvent> events() const { return events_; }

 private:
  friend class AnimationPlayer;
  ClipState(const std::string* name, float length, WrapMode wrap)
      : name_(name), length_(length), wrap_(wrap) {}

  float fitTime(float seconds) const;
  // The clip the last play/crossFade asked for; every other enabled clip fades out.
  bool active() const { return enabled_ && !fadingOut(); }
  bool firesEvents() const { return !events_.empty() && !fadingOut(); }

  const std::string* name_;
  float length_;
  WrapMode wrap_;
  float speed_ = 1;
  float time_ = 0;
  float weight_ = 0;
  bool enabled_ = false;
  // Set by a (re)start: the first advancing update also fires the events at the start time.
  bool fresh_ = false;

  bool fading_ = false;
  float fadeFrom_ = 0;
  float fadeTarget_ = 0;
  float fadeLength_ = 0;
  float fadeElapsed_ = 0;

  // Bumped by every stop, restart, seek and re-add, so an update notices when an event
  // handler changed this clip under it.
  std::uint32_t epoch_ = 0;
  std::uint32_t epochAtUpdate_ = 0;

  std::vector<AnimationEvent> events_;
  std::uint32_t nextEventOrder_ = 0;
};

class AnimationPlayer {
 public:
  // Non-owning reference to a callable (handler, clip): passing a lambda allocates and
  // copies nothing. The callable must outlive the update() call, as a lambda written in
  // the call does.
  class EventFn {
   public:
    template <typename F>
      requires(!std::is_same_v<std::remove_cvref_t<F>, EventFn> &&
               std::is_object_v<std::remove_reference_t<F>> &&
               std::is_invocable_v<F&, const std::string&, const std::string&>)
    EventFn(F&& fn) noexcept  // implicit, so update() takes a lambda directly
        : target_(static_cast<const void*>(std::addressof(fn))),
          call_([](const void* target, const std::string& handler, const std::string& clip) {
            using Fn = std::remove_reference_t<F>;
            (*static_cast<Fn*>(const_cast<void*>(target)))(handler, clip);
          }) {}

    void operator()(const std::string& handler, const std::string& clip) const {
      call_(target_, handler, clip);
    }

   private:
    const void* target_;
    void (*call_)(const void*, const std::string&, const std::string&);
  };

  static constexpr float kDefaultFade = 0.3f;

  AnimationPlayer() = default;
  // Clips and events point into the player's own name storage, so a copy would dangle;
  // moving keeps that storage (and those pointers) intact.
  AnimationPlayer(const AnimationPlayer&) = delete;
  AnimationPlayer& operator=(const AnimationPlayer&) = delete;
  AnimationPlayer(AnimationPlayer&&) = default;
  AnimationPlayer& operator=(AnimationPlayer&&) = default;

  // Re-adding a name replaces its length and wrap and keeps its playback state and events
  // (clamped into the new length). A length that is not a positive finite number of
  // seconds is reported and rejected.
  bool addClip(std::string_view name, float length, WrapMode wrap = WrapMode::Once);
  bool hasClip(std::string_view name) const { return find(name) != nullptr; }
  // kNoClip when absent.
  ClipId clipId(std::string_view name) const;
  // nullptr when absent. Valid until the next addClip of a new name.
  ClipState* clip(std::string_view name) { return find(name); }
  const ClipState* clip(std::string_view name) const { return find(name); }
  ClipState* clip(ClipId id) { return valid(id) ? &clips_[static_cast<std::size_t>(id)] : nullptr; }
  const ClipState* clip(ClipId id) const { return valid(id) ? &clips_[static_cast<std::size_t>(id)] : nullptr; }
  // For the pose sampler: every clip, enabled or not, with its time and weight.
  const std::vector<ClipState>& clips() const { return clips_; }
  // clips().size(), kept as a count: ids are checked against it on every call by id.
  std::size_t clipCount() const { return clipCount_; }

  // play and crossFade leave the clip they name alone when it is already playing and not
  // fading out (its time and fade go on), so calling them every frame is fine. Otherwise
  // the clip (re)starts from time 0. Both return false, changing nothing, for an unknown
  // clip.
  //
  // Shows the clip at weight 1 and stops every other clip at once.
  bool play(std::string_view name) { return play(clipId(name)); }
  bool play(ClipId id);
  // Fades the clip in to weight 1 and every other playing clip out to 0, all reaching
  // their target after fadeLength seconds; a clip whose weight reaches 0 stops. A clip
  // restarted while still fading out fades in from its current weight. A fadeLength that
  // is not positive is a play().
  bool crossFade(std::string_view name, float fadeLength = kDefaultFade) {
    return crossFade(clipId(name), fadeLength);
  }
  bool crossFade(ClipId id, float fadeLength = kDefaultFade) {
    // Inline for the call made every frame while the clip plays: its fades are under way.
    if (valid(id) && fadeLength > 0 && clips_[static_cast<std::size_t>(id)].active()) return true;
    return startCrossFade(id, fadeLength);
  }

  // Enabled: includes a clip fading out until its weight reaches 0, and a ClampForever clip
  // holding its last pose.
  bool isPlaying(std::string_view name) const;
  bool isPlaying(ClipId id) const {
    const ClipState* c = clip(id);
    return c && c->enabled_;
  }
  bool isPlaying() const;
  // Stopping resets the time to 0 and the weight to 0.
  void stop(std::string_view name);
  void stop();
  // Back to time 0 without changing weight or fades; events at 0 fire again. The way to
  // replay a ClampForever clip, which play() leaves holding its end.
  void rewind(std::string_view name);

  // `time` is seconds into the clip, clamped into [0, length]. Events stay with the clip
  // across replays. False for an unknown clip or a NaN time.
  bool addEvent(std::string_view clip, float time, std::string_view handler);

  // Advances fades by dt and every enabled clip by dt * speed, and calls
  // onEvent(handler, clip) for each event that playback reaches in this update, in time
  // order per clip:
  //  - an event at t fires when playback moves from before t to t or beyond, so one large
  //    dt fires every event it passes, and a Loop clip wrapping (several times, even) fires
  //    the events up to its end, then those from 0 on;
  //  - events at the start time fire on the first update that advances the clip after
  //    play, crossFade or rewind started it: dt = 0 or speed 0 move nothing, fire nothing
  //    and hold fades;
  //  - a Once clip fires an event at its very end, then stops;
  //  - a clip fading out fires nothing; one fading in does.
  // Handlers may call any method of this player. Within the update:
  //  - a clip that a handler stops, restarts, rewinds, seeks or re-adds fires no more
  //    events and is not advanced further: it keeps what the handler left;
  //  - a clip that a handler sends fading out (by a crossFade to another clip) fires no
  //    more events but still completes its advance;
  //  - clips a handler starts, and fades a handler starts, move from the next update on;
  //  - an event a handler adds fires in this update if playback has still to pass it.
  // While a handler runs, its clip's time is the event's time. The handler's references
  // stay valid for the player's lifetime. An update() called from a handler is ignored.
  void update(float dt, EventFn onEvent) {
    // Not a positive finite dt (NaN fails both tests): see updateChecked.
    if (advances(dt)) return step(dt, onEvent);
    updateChecked(dt, onEvent);
  }
  // Whether an update by dt moves anything: a positive finite dt.
  static bool advances(float dt) { return dt > 0 && dt <= std::numeric_limits<float>::max(); }
  // update() by a dt that advances(), which a caller stepping many players tests once.
  void step(float dt, EventFn onEvent) {
    // Inline for the steadiest case: one clip playing, no fade, no events (a run looping at full
    // weight). Its speed and time are read as they are, so game code may tune them freely.
    if (ClipState* steady = steady_.clip) return advanceQuietly(*steady, dt * steady->speed_);
    stepUnsteady(dt, onEvent);
  }
  // The clip step() advances alone, or nullptr: for tests.
  const ClipState* steadyClip() const { return steady_.clip; }
  // For callers that need no events; they are skipped as if handled.
  void update(float dt);

 private:
  // A negative id is a huge unsigned one.
  bool valid(ClipId id) const { return static_cast<std::uint32_t>(id) < clipCount_; }
  ClipState* find(std::string_view name);
  const ClipState* find(std::string_view name) const;
  const std::string* intern(std::string_view name);

  bool startCrossFade(ClipId id, float fadeLength);
  void restart(ClipState& clip);
  void stopClip(ClipState& clip);
  void startFade(ClipState& clip, float target, float fadeLength);
  void advanceFade(ClipState& clip, float dt) {
    if (clip.enabled_ && clip.fading_) fadeBy(clip, dt);
  }
  // advanceFade of a clip known to be enabled and fading: inline up to the fade's end, which is
  // out of line (a fade lasts many steps and ends once).
  void fadeBy(ClipState& clip, float dt) {
    clip.fadeElapsed_ += dt;
    if (clip.fadeElapsed_ < clip.fadeLength_) {
      const float progress = clip.fadeElapsed_ / clip.fadeLength_;
      clip.weight_ = clip.fadeFrom_ + (clip.fadeTarget_ - clip.fadeFrom_) * progress;
      return;
    }
    endFade(clip);
  }
  void endFade(ClipState& clip);
  void setEnabled(ClipState& clip, bool on);
  // Whatever may change which clips play, their fades or their events forgets the steady clip;
  // the next step that advances looks for it again.
  void unsettle() { steady_ = SteadyClip(); }
  void findSteady();
  // Calls fn(index) for each clip enabled when the call starts, in index order. fn may enable
  // and disable clips.
  template <class Fn>
  void forEachEnabled(Fn fn);

  // step() of a player with no steady clip, out of line so that the steady step stays small.
  void stepUnsteady(float dt, EventFn onEvent);
  void updateChecked(float dt, EventFn onEvent);
  void updateInTurn(float dt, EventFn onEvent);
  void advanceClip(std::size_t index, float dt, EventFn onEvent);
  // A clip that fires nothing moves as the event loops move it when they find nothing to call.
  void advanceQuietly(ClipState& clip, float step) {
    if (!(step > 0)) return;
    if (clip.wrap_ == WrapMode::Loop) {
      const float end = clip.time_ + step;
      clip.time_ = end < clip.length_ ? end : std::fmod(end, clip.length_);
      clip.fresh_ = false;
      return;
    }
    const float sum = clip.time_ + step;
    const float to = clip.length_ < sum ? clip.length_ : sum;  // std::min's choice
    clip.fresh_ = false;
    if (clip.wrap_ == WrapMode::Once && to >= clip.length_) {
      stopClip(clip);
    } else {
      clip.time_ = to;
    }
  }
  void advanceToEnd(std::size_t index, float step, EventFn onEvent);
  void advanceLoop(std::size_t index, float step, EventFn onEvent);
  bool fireEvents(std::size_t index, float from, float to, bool includeFrom, EventFn onEvent);

  std::vector<ClipState> clips_;
  // Node-based, so names keep their address while more are added; keys view into it.
  std::unordered_set<std::string> names_;
  std::unordered_map<std::string_view, std::size_t> clipIndex_;
  std::vector<std::uint32_t> playing_;  // update()'s list, kept for its capacity
  // One bit a clip, set while it is enabled: a player has a dozen clips and plays one or two.
  std::vector<std::uint64_t> enabledBits_;
  // One bit for each of the first 64 clips that has events (they are never taken away): an
  // update of clips none of which can fire takes them one by one in a single pass.
  std::uint64_t eventBits_ = 0;
  bool updating_ = false;
  bool oneWord_ = false;  // enabledBits_ is one word: 1 to 64 clips
  std::uint32_t clipCount_ = 0;
  // The only clip playing when it is not fading and has no events; set by findSteady. A player
  // moved from forgets it: the clips it points into went with the move.
  struct SteadyClip {
    ClipState* clip = nullptr;
    bool known = false;  // clip is up to date
    SteadyClip() = default;
    SteadyClip(SteadyClip&& o) noexcept : clip(o.clip), known(o.known) { o = SteadyClip(); }
    SteadyClip& operator=(SteadyClip&& o) noexcept {
      if (this != &o) {
        clip = o.clip;
        known = o.known;
        o.clip = nullptr;
        o.known = false;
      }
      return *this;
    }
  };
  SteadyClip steady_;
};

// The clip names a component plays by, looked up in its player once rather than on every call.
// A name the player lacked is looked up again once the player has gained clips.
template <std::size_t N>
class ClipIds {
 public:
  explicit constexpr ClipIds(const std::array<std::string_view, N>& names) : names_(&names) {}
  ClipId operator()(const AnimationPlayer& player, std::size_t which) {
    check(player);
    return ids_[which];
  }
  // The ids made the player's, for several id() reads after: they stay its until it gains clips.
  // The look-up itself is out of line, so that the check stays a few instructions.
  void check(const AnimationPlayer& player) {
    if (&player != player_ || player.clipCount() != clipCount_) [[unlikely]]
      find(player);
  }
  ClipId id(std::size_t which) const { return ids_[which]; }

 private:
  [[gnu::cold, gnu::noinline]] void find(const AnimationPlayer& player) {
    player_ = &player;
    clipCount_ = player.clipCount();
    for (std::size_t i = 0; i < N; ++i) ids_[i] = player.clipId((*names_)[i]);
  }
  const std::array<std::string_view, N>* names_;
  const AnimationPlayer* player_ = nullptr;
  std::size_t clipCount_ = 0;
  std::array<ClipId, N> ids_{};
};

}  // namespace fb

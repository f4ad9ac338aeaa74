#include "platform/animation_player.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/log.h"

namespace fb {
namespace {

// A Loop clip wraps once or twice per update at most in play; the cap keeps a huge dt (a
// debugger pause) from firing events for minutes, and a float `remaining` too large to
// shrink by one length from looping forever.
constexpr int kMaxLoopsPerUpdate = 1000;

int viewLength(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

void ClipState::setTime(float seconds) {
  time_ = fitTime(seconds);
  ++epoch_;
}

float ClipState::fitTime(float seconds) const {
  if (std::isnan(seconds) || seconds <= 0) return 0;
  if (wrap_ != WrapMode::Loop) return std::min(seconds, length_);
  return std::isinf(seconds) ? 0 : std::fmod(seconds, length_);
}

bool AnimationPlayer::addClip(std::string_view name, float length, WrapMode wrap) {
  if (!std::isfinite(length) || length <= 0) {
    logLine("animation clip '%.*s': length %g is not a positive number of seconds",
            viewLength(name), name.data(), static_cast<double>(length));
    return false;
  }
  unsettle();
  if (ClipState* existing = find(name)) {
    existing->length_ = length;
    existing->wrap_ = wrap;
    for (AnimationEvent& event : existing->events_) event.time_ = std::min(event.time_, length);
    // Clamping can only move events onto the end, where order breaks the ties again.
    std::sort(existing->events_.begin(), existing->events_.end(),
              [](const AnimationEvent& a, const AnimationEvent& b) {
                return a.time_ < b.time_ || (a.time_ == b.time_ && a.order_ < b.order_);
              });
    existing->time_ = existing->fitTime(existing->time_);
    ++existing->epoch_;
    return true;
  }
  const std::string* interned = intern(name);
  clips_.push_back(ClipState(interned, length, wrap));
  playing_.reserve(clips_.size());
  enabledBits_.resize((clips_.size() + 63) / 64);
  oneWord_ = enabledBits_.size() == 1;
  clipCount_ = static_cast<std::uint32_t>(clips_.size());
  clipIndex_.emplace(std::string_view(*interned), clips_.size() - 1);
  return true;
}

bool AnimationPlayer::play(ClipId id) {
  ClipState* target = clip(id);
  if (!target) return false;
  if (!target->active()) restart(*target);
  target->weight_ = 1;
  target->fading_ = false;
  unsettle();
  forEachEnabled([&](std::size_t i) {
    if (&clips_[i] != target) stopClip(clips_[i]);
  });
  return true;
}

bool AnimationPlayer::startCrossFade(ClipId id, float fadeLength) {
  ClipState* target = clip(id);
  if (!target) return false;
  if (!(fadeLength > 0)) return play(id);
  // Its fade toward 1 (or full weight) and the others' fades out are already under way.
  if (target->active()) return true;
  if (!target->enabled_) target->weight_ = 0;
  restart(*target);
  startFade(*target, 1, fadeLength);
  forEachEnabled([&](std::size_t i) {
    if (&clips_[i] != target) startFade(clips_[i], 0, fadeLength);
  });
  return true;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
  const ClipState* clip = find(name);
  return clip && clip->enabled_;
}

bool AnimationPlayer::isPlaying() const {
  return std::any_of(enabledBits_.begin(), enabledBits_.end(), [](std::uint64_t bits) { return bits != 0; });
}

void AnimationPlayer::stop(std::string_view name) {
  if (ClipState* clip = find(name)) stopClip(*clip);
}

void AnimationPlayer::stop() {
  for (ClipState& clip : clips_) stopClip(clip);
}

template <class Fn>
void AnimationPlayer::forEachEnabled(Fn fn) {
  for (std::size_t w = 0; w < enabledBits_.size(); ++w)
    for (std::uint64_t bits = enabledBits_[w]; bits != 0; bits &= bits - 1)
      fn(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

void AnimationPlayer::setEnabled(ClipState& clip, bool on) {
  unsettle();
  clip.enabled_ = on;
  const auto i = static_cast<std::size_t>(&clip - clips_.data());
  const std::uint64_t bit = std::uint64_t{1} << (i % 64);
  if (on) {
    enabledBits_[i / 64] |= bit;
  } else {
    enabledBits_[i / 64] &= ~bit;
  }
}

void AnimationPlayer::rewind(std::string_view name) {
  ClipState* clip = find(name);
  if (!clip) return;
  clip->time_ = 0;
  clip->fresh_ = true;
  ++clip->epoch_;
}

bool AnimationPlayer::addEvent(std::string_view clipName, float time, std::string_view handler) {
  ClipState* clip = find(clipName);
  if (!clip) {
    logLine("animation event '%.*s': no clip '%.*s'", viewLength(handler), handler.data(),
            viewLength(clipName), clipName.data());
    return false;
  }
  if (std::isnan(time)) {
    logLine("animation event '%.*s' of clip '%.*s': time is NaN", viewLength(handler),
            handler.data(), viewLength(clipName), clipName.data());
    return false;
  }
  const AnimationEvent event(std::clamp(time, 0.0f, clip->length_), intern(handler),
                             clip->nextEventOrder_++);
  // After the events at the same time, which were added earlier.
  auto at = std::partition_point(clip->events_.begin(), clip->events_.end(),
                                 [&](const AnimationEvent& e) { return e.time_ <= event.time_; });
  clip->events_.insert(at, event);
  unsettle();
  if (const auto i = static_cast<std::size_t>(clip - clips_.data()); i < 64) eventBits_ |= std::uint64_t{1} << i;
  return true;
}

void AnimationPlayer::stepUnsteady(float dt, EventFn onEvent) {
  // The usual update otherwise: up to 64 clips, none of those playing with events. Nothing can
  // fire, so nothing changes a clip under another, and each one's fade and advance in turn come
  // to what the two passes of updateInTurn make of them. No handler runs, so none can call back in.
  if (!updating_ && oneWord_ && (enabledBits_[0] & eventBits_) == 0) {
    for (std::uint64_t bits = enabledBits_[0]; bits != 0; bits &= bits - 1) {
      // Enabled, as its bit says: only the clip in hand changes in this walk.
      ClipState& clip = clips_[static_cast<std::size_t>(std::countr_zero(bits))];
      if (clip.fading_) fadeBy(clip, dt);
      if (clip.enabled_) advanceQuietly(clip, dt * clip.speed_);
    }
  } else {
    updateChecked(dt, onEvent);
  }
  if (!steady_.known && !updating_) findSteady();
}

void AnimationPlayer::findSteady() {
  steady_.known = true;
  steady_.clip = nullptr;
  // One word of clips, one of them playing: its bit alone is set.
  if (!oneWord_) return;
  const std::uint64_t bits = enabledBits_[0];
  if (bits == 0 || (bits & (bits - 1)) != 0 || (bits & eventBits_) != 0) return;
  ClipState& clip = clips_[static_cast<std::size_t>(std::countr_zero(bits))];
  if (clip.enabled_ && !clip.fading_ && clip.events_.empty()) steady_.clip = &clip;
}

void AnimationPlayer::updateChecked(float dt, EventFn onEvent) {
  if (updating_) {
    logLine("animation update called from an event handler; ignored");
    return;
  }
  if (!std::isfinite(dt) || dt <= 0) return;
  updateInTurn(dt, onEvent);
}

void AnimationPlayer::updateInTurn(float dt, EventFn onEvent) {
  updating_ = true;
  // Fades go first and all together, so a fade a handler starts below waits for the next
  // update whichever clip it belongs to.
  // Only the clips playing now can advance below (whatever starts a clip changes its epoch), so
  // they are noted here and the rest, most of a player's clips, are passed over once.
  if (enabledBits_.size() == 1) {
    // A player of up to 64 clips (all of them in play): the clips playing now are one word.
    const std::uint64_t playing = enabledBits_[0];
    for (std::uint64_t bits = playing; bits != 0; bits &= bits - 1) {
      ClipState& clip = clips_[static_cast<std::size_t>(std::countr_zero(bits))];
      clip.epochAtUpdate_ = clip.epoch_;
      if (clip.fading_) advanceFade(clip, dt);
    }
    for (std::uint64_t bits = playing; bits != 0; bits &= bits - 1) {
      const auto i = static_cast<std::size_t>(std::countr_zero(bits));
      const ClipState& clip = clips_[i];
      if (clip.enabled_ && clip.epoch_ == clip.epochAtUpdate_) advanceClip(i, dt, onEvent);
    }
    updating_ = false;
    return;
  }
  playing_.clear();
  forEachEnabled([&](std::size_t i) {
    ClipState& clip = clips_[i];
    clip.epochAtUpdate_ = clip.epoch_;
    playing_.push_back(static_cast<std::uint32_t>(i));
    if (clip.fading_) advanceFade(clip, dt);
  });
  // By index: a handler adding a clip may move the list.
  for (std::size_t k = 0, n = playing_.size(); k < n; ++k) {
    const std::uint32_t i = playing_[k];
    const ClipState& clip = clips_[i];
    if (clip.enabled_ && clip.epoch_ == clip.epochAtUpdate_) advanceClip(i, dt, onEvent);
  }
  updating_ = false;
}

void AnimationPlayer::update(float dt) {
  update(dt, [](const std::string&, const std::string&) {});
}

ClipId AnimationPlayer::clipId(std::string_view name) const {
  auto it = clipIndex_.find(name);
  return it == clipIndex_.end() ? kNoClip : static_cast<ClipId>(it->second);
}

ClipState* AnimationPlayer::find(std::string_view name) {
  auto it = clipIndex_.find(name);
  return it == clipIndex_.end() ? nullptr : &clips_[it->second];
}

const ClipState* AnimationPlayer::find(std::string_view name) const {
  auto it = clipIndex_.find(name);
  return it == clipIndex_.end() ? nullptr : &clips_[it->second];
}

const std::string* AnimationPlayer::intern(std::string_view name) {
  return &*names_.emplace(name).first;
}

void AnimationPlayer::restart(ClipState& clip) {
  setEnabled(clip, true);
  clip.time_ = 0;
  clip.fresh_ = true;
  ++clip.epoch_;
}

void AnimationPlayer::stopClip(ClipState& clip) {
  setEnabled(clip, false);
  clip.time_ = 0;
  clip.weight_ = 0;
  clip.fading_ = false;
  clip.fresh_ = false;
  ++clip.epoch_;
}

void AnimationPlayer::startFade(ClipState& clip, float target, float fadeLength) {
  // Nothing to fade out (a clip started and left before any update): gone at once.
  if (target == 0 && clip.weight_ == 0) {
    stopClip(clip);
    return;
  }
  clip.fading_ = true;
  unsettle();
  clip.fadeFrom_ = clip.weight_;
  clip.fadeTarget_ = target;
  clip.fadeLength_ = fadeLength;
  clip.fadeElapsed_ = 0;
}

[[gnu::noinline]] void AnimationPlayer::endFade(ClipState& clip) {
  // Exactly the target, so weights that summed to 1 end summing to 1.
  clip.weight_ = clip.fadeTarget_;
  clip.fading_ = false;
  unsettle();
  if (clip.weight_ == 0) stopClip(clip);
}

void AnimationPlayer::advanceClip(std::size_t index, float dt, EventFn onEvent) {
  ClipState& clip = clips_[index];
  const float step = dt * clip.speed_;
  if (!(step > 0)) return;
  // Most clips fire nothing (no events, or fading out).
  if (!clip.firesEvents()) return advanceQuietly(clip, step);
  if (clip.wrap_ == WrapMode::Loop) return advanceLoop(index, step, onEvent);
  advanceToEnd(index, step, onEvent);
}


void AnimationPlayer::advanceToEnd(std::size_t index, float step, EventFn onEvent) {
  const ClipState& before = clips_[index];
  const float length = before.length_;
  const float to = std::min(before.time_ + step, length);
  if (!fireEvents(index, before.time_, to, before.fresh_, onEvent)) return;
  ClipState& clip = clips_[index];  // handlers may have moved the vector
  clip.fresh_ = false;
  if (clip.wrap_ == WrapMode::Once && to >= length) {
    stopClip(clip);
  } else {
    clip.time_ = to;
  }
}

void AnimationPlayer::advanceLoop(std::size_t index, float step, EventFn onEvent) {
  const float length = clips_[index].length_;
  float from = clips_[index].time_;
  bool includeFrom = clips_[index].fresh_;
  float remaining = step;
  for (int loops = 0;; ++loops) {
    if (loops == kMaxLoopsPerUpdate) {
      logLine("animation clip '%s' looped %d times in one update; skipped the events of the rest",
              clips_[index].name_->c_str(), kMaxLoopsPerUpdate);
    }
    const float end = from + remaining;
    if (!clips_[index].firesEvents() || loops >= kMaxLoopsPerUpdate) {
      // fmod is exact: below one length it gives `end` back, so that case skips the call.
      clips_[index].time_ = end < length ? end : std::fmod(end, length);
      break;
    }
    if (end < length) {
      if (!fireEvents(index, from, end, includeFrom, onEvent)) return;
      clips_[index].time_ = end;
      break;
    }
    if (!fireEvents(index, from, length, includeFrom, onEvent)) return;
    remaining = end - length;
    from = 0;
    includeFrom = true;  // the wrap reaches time 0
  }
  clips_[index].fresh_ = false;
}

bool AnimationPlayer::fireEvents(std::size_t index, float from, float to, bool includeFrom,
                                 EventFn onEvent) {
  const std::vector<AnimationEvent>& first = clips_[index].events_;
  auto start = std::partition_point(first.begin(), first.end(), [&](const AnimationEvent& e) {
    return includeFrom ? e.time_ < from : e.time_ <= from;
  });
  std::size_t next = static_cast<std::size_t>(start - first.begin());
  while (true) {
    ClipState& clip = clips_[index];
    if (clip.fadingOut() || next >= clip.events_.size()) return true;
    // A copy: the handler may insert events and move this one.
    const AnimationEvent event = clip.events_[next];
    if (event.time_ > to) return true;
    clip.time_ = clip.wrap_ == WrapMode::Loop && event.time_ >= clip.length_ ? 0 : event.time_;
    onEvent(*event.handler_, *clip.name_);
    const ClipState& after = clips_[index];
    if (after.epoch_ != after.epochAtUpdate_) return false;
    // Found again by time and order, since the handler may have added events anywhere.
    auto it = std::partition_point(
        after.events_.begin(), after.events_.end(), [&](const AnimationEvent& e) {
          return e.time_ < event.time_ || (e.time_ == event.time_ && e.order_ <= event.order_);
        });
    next = static_cast<std::size_t>(it - after.events_.begin());
  }
}

}  // namespace fb

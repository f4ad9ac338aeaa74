#include "platform/menu_navigator.h"

#include <cmath>
#include <limits>

#include "platform/scene.h"
#include "platform/ui.h"

namespace fb {

namespace {

Vec4 rectOf(const Component& c, Vec2 screen) {
  UIRect* r = findComponent<UIRect>(c.gameObject());
  return r ? r->screenRect(screen) : Vec4(0);
}

Vec2 centreOf(const Component& c, Vec2 screen) {
  Vec4 r = rectOf(c, screen);
  return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

bool inside(Vec4 r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; }

bool isUnder(const GameObject& o, const GameObject* root) {
  if (!root) return true;
  for (const Transform* t = &o.transform; t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

void markFocus(Component* c, bool on) {
  if (auto* b = dynamic_cast<UIButton*>(c)) b->focused = on;
  if (auto* s = dynamic_cast<UISlider*>(c)) s->focused = on;
}

}  // namespace

Component* MenuNavigator::neighbour(Component& from, const std::vector<Component*>& candidates, NavDirection dir,
                                    Vec2 screen) {
  const Vec2 axis = dir == NavDirection::Up     ? Vec2(0, -1)
                    : dir == NavDirection::Down ? Vec2(0, 1)
                    : dir == NavDirection::Left ? Vec2(-1, 0)
                                                : Vec2(1, 0);
  const Vec2 at = centreOf(from, screen);
  Component* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Component* c : candidates) {
    if (c == &from) continue;
    Vec2 d = centreOf(*c, screen) - at;
    float along = d.x * axis.x + d.y * axis.y;
    if (along < 1) continue;  // beside or behind
    float side = std::abs(d.x * axis.y - d.y * axis.x);
    float score = along + 2 * side;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}

void MenuNavigator::refresh(Scene& scene) {
  const auto& objects = scene.objects();
  GameObject* last = objects.empty() ? nullptr : objects.back().get();
  // New objects are appended, so an unchanged count and last object mean the same elements.
  if (scene_ == &scene && objectCount_ == objects.size() && lastObject_.get() == last) return;
  scene_ = &scene;
  objectCount_ = objects.size();
  lastObject_ = last;
  elements_.clear();
  shownVersion_ = 0;
  for (const auto& o : objects) {
    if (!o->getComponent<UIRect>()) continue;
    auto* img = o->getComponent<UIImage>();
    auto* button = o->getComponent<UIButton>();
    auto* slider = o->getComponent<UISlider>();
    if (button || slider || (img && img->blocksPointers)) elements_.push_back({o.get(), img, button, slider});
  }
}

void MenuNavigator::collect(Scene& scene) {
  refresh(scene);
  candidates_.clear();
  back_ = nullptr;
  if (shownVersion_ != scene.runVersion()) {
    shown_.clear();
    for (const Element& e : elements_) {
      auto on = [](const Component* c) { return c && c->isActiveAndEnabled(); };
      if (e.object->activeInHierarchy() && (on(e.image) || on(e.button) || on(e.slider))) shown_.push_back(&e);
    }
    shownVersion_ = scene.runVersion();
  }
  // The topmost modal panel: the last one shown in drawing order.
  const GameObject* modal = nullptr;
  for (const Element* e : shown_)
    if (UIImage* img = e->image; img && img->blocksPointers && img->isActiveAndEnabled()) modal = e->object;
  for (const Element* pe : shown_) {
    const Element& e = *pe;
    GameObject* o = e.object;
    if (!o->activeInHierarchy() || !isUnder(*o, modal)) continue;
    if (UIButton* b = e.button; b && b->isActiveAndEnabled() && b->interactable) {
      candidates_.push_back(b);
      if (b->isBack) back_ = b;  // the last one drawn is on top
    } else if (UISlider* s = e.slider; s && s->isActiveAndEnabled() && s->interactable) {
      candidates_.push_back(s);
    }
  }
}

void MenuNavigator::setFocus(Component* c) {
  Component* old = focus_.get();
  if (old == c) return;
  markFocus(old, false);
  if (old) {
    history_[historyNext_] = old;
    historyNext_ = (historyNext_ + 1) % kHistory;
  }
  focus_ = c;
  markFocus(c, true);
}

void MenuNavigator::clear() {
  setFocus(nullptr);
  for (Ref<Component>& h : history_) h.reset();
  flash_.reset();
  elements_.clear();
  shown_.clear();
  shownVersion_ = 0;
  idleVersion_ = 0;
  scene_ = nullptr;
  lastObject_.reset();
  candidates_.clear();
  back_ = nullptr;
  for (float& h : held_) h = 0;
}

void MenuNavigator::resolveButtons(Input& input) {
  if (input_ == &input) return;
  input_ = &input;
  const char* names[4] = {kUp, kDown, kLeft, kRight};
  for (int i = 0; i < 4; ++i) directions_[i] = input.button(names[i]);
  submit_ = input.button(kSubmit);
  cancel_ = input.button(kCancel);
}

bool MenuNavigator::step(const Input& input, ButtonId button, float dt, int index) {
  float& held = held_[index];
  if (!input.getButton(button)) {
    held = 0;
    return false;
  }
  if (input.getButtonDown(button) || held == 0) {
    held = dt > 0 ? dt : 1e-6f;
    return true;
  }
  float before = held;
  held += dt;
  // Steps at the delay, then every period after it.
  auto count = [](float t) { return t < kRepeatDelay ? 0 : 1 + static_cast<int>((t - kRepeatDelay) / kRepeatPeriod); };
  return count(held) > count(before);
}

void MenuNavigator::update(Scene& scene, Input& input, Vec2 screen, float dt) {
  // Nothing was shown to take the focus at the last look (a match, where every menu is hidden),
  // nothing is focused or flashing then, and no activity, enabling or component in the scene
  // changed since: no element can be found, focused or pressed, and only the held directions
  // count on. A direction neither held now nor counting has nothing for step to do.
  if (idleVersion_ == scene.runVersion() && scene_ == &scene && input_ == &input) {
    for (int i = 0; i < 4; ++i)
      if (held_[i] != 0 || input.getButton(directions_[i])) step(input, directions_[i], dt, i);
    return;
  }
  updateFully(scene, input, screen, dt);
}

void MenuNavigator::updateFully(Scene& scene, Input& input, Vec2 screen, float dt) {
  idleVersion_ = 0;
  resolveButtons(input);
  collect(scene);
  const uint64_t looked = scene.runVersion();
  auto isCandidate = [&](const Component* f) {
    for (Component* c : candidates_)
      if (c == f) return true;
    return false;
  };
  if (candidates_.empty()) {
    setFocus(nullptr);  // nothing shown to focus, nor anything of the history
  } else if (!focus_ || !isCandidate(focus_.get())) {
    Component* next = candidates_.front();
    for (int i = 1; i <= kHistory; ++i) {
      Component* h = history_[(historyNext_ - i + kHistory) % kHistory].get();
      if (h && isCandidate(h)) {
        next = h;
        break;
      }
    }
    setFocus(next);
  }

  // A finger or the mouse on an element takes the focus there, so keys go on from it.
  for (const Pointer& p : input.pointers())
    if (p.pressed)
      for (Component* c : candidates_)
        if (inside(rectOf(*c, screen), p.position)) setFocus(c);

  const NavDirection dirs[4] = {NavDirection::Up, NavDirection::Down, NavDirection::Left, NavDirection::Right};
  for (int i = 0; i < 4; ++i) {
    if (!step(input, directions_[i], dt, i) || !focus_) continue;
    auto* slider = dynamic_cast<UISlider*>(focus_.get());
    if (slider && (dirs[i] == NavDirection::Left || dirs[i] == NavDirection::Right)) {
      float stepSize = (slider->maxValue - slider->minValue) * kSliderStep;
      slider->setValue(slider->value() + (dirs[i] == NavDirection::Left ? -stepSize : stepSize));
      continue;
    }
    if (Component* n = neighbour(*focus_.get(), candidates_, dirs[i], screen)) setFocus(n);
  }

  if (flash_ && (flashLeft_ -= dt) <= 0) {
    if (auto* b = dynamic_cast<UIButton*>(flash_.get())) b->pressed = false;
    flash_.reset();
  }
  // Presses last: they may hide this screen's panels or load another scene.
  auto press = [&](UIButton* b) {
    if (!b) return;
    b->pressed = true;
    flash_ = b;
    flashLeft_ = kFlashSeconds;
    b->click();
  };
  if (input.getButtonDown(submit_)) press(dynamic_cast<UIButton*>(focus_.get()));
  if (input.getButtonDown(cancel_)) press(back_);
  if (shown_.empty() && !focus_.get() && !flash_.get() && scene.runVersion() == looked) idleVersion_ = looked;
}

}  // namespace fb

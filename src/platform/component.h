// Base of every behaviour. The engine calls, in this order over a component's life:
//   onCreate (once, when its object is first active; for every component of a freshly loaded
//   scene before any onStart), onEnable (each time it becomes active and enabled), onStart (once,
//   at the start of its first frame), then per frame onFrame and onLateFrame, per fixed step
//   onPhysicsStep and the contact and trigger callbacks, onDisable, onDestroy.
#pragma once

#include <string>
#include <string_view>

#include "platform/game_object.h"

namespace fb {

class Collider;
struct Collision;
struct TypeInfo;

class Component : public Handled {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform; }
  Scene& scene() const { return object_->scene(); }
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  // Out of line: the scene's walks call these only for types that override them, and an empty
  // body in sight made the compiler test every call for it first.
  virtual void onFrame();
  virtual void onLateFrame();
  virtual void onPhysicsStep();
  virtual void onContactStart(const Collision&) {}
  virtual void onContactStay(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onDisable() {}
  // Immediate-mode drawing (Engine::gui), after the late steps of the frame.
  virtual void onGui() {}
  // Engine-side step of animation players, after the per-frame steps.
  virtual void onAnimate(float /*dt*/) {}
  virtual void onDestroy() {}

  // Calls a registered operation of this component after `delay` seconds of game time.
  void invoke(std::string_view operation, float delay);  // a literal names it without a copy
  void cancelInvoke();

 private:
  friend class Scene;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not
};

}  // namespace fb

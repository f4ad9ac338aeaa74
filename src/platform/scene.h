// A loaded scene: the objects of one screen and the lists the frame loop walks. Structural
// changes asked for during a traversal (destroying objects) are applied at one fixed point of
// the frame, in applyPendingChanges.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/registry.h"

namespace fb {

class Engine;
class PhysicsScene;

class Scene : public RefResolver {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene() override;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }
  PhysicsScene& physics() { return *physics_; }

  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Adds a component; onCreate and onEnable run at once unless the scene is still being built.
  Component& addComponent(GameObject& object, const TypeInfo& type);
  template <class T>
  T& addComponent(GameObject& object, const std::string& typeName) {
    return static_cast<T&>(addComponent(object, *Registry::instance().find(typeName)));
  }
  // Deferred to the end of the frame; the object and its children are inactive from now on.
  void destroy(GameObject& object);

  // Active objects only, in scene order.
  GameObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* find(std::string_view nameOrPath) const;
  template <class T>
  T* findObjectOfType() const {
    for (const auto& o : objects_)
      if (o->activeInHierarchy())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // Any object, active or not, by path from the root ("Canvas/Pause/Resume").
  GameObject* resolve(const std::string& path) const override;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- driven by the engine ----
  void finishLoading();  // onCreate for every active component, then onEnable
  void startPending();
  void runPhysicsStep();
  void runFrame();
  void runAnimations(float dt);
  void runLateFrame();
  void runGui();
  void applyPendingChanges();

  // Objects built at run time (prefab instances) get their fields before their components
  // are created: hooks wait between these two calls.
  void holdHooks() { ++held_; }
  void releaseHooks(GameObject* root);

  // Internal: called by GameObject and Component when activity changes.
  void activityChanged(GameObject& root);
  void componentEnabledChanged(Component& c);
  // Internal: some component may have started or stopped running its steps (an object's activity,
  // a component's enabling or start, the lists themselves), so the lists of those that run are
  // made again before their next use.
  // It also ends the walk under way over the running ones, which then looks at every component.
  void runStateChanged() {
    ++runVersion_;
    walkEnd_ = 0;
  }
  // Changes at every such change: what was found shown or running at one value still holds.
  uint64_t runVersion() const { return runVersion_; }

 private:
  void createComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void destroyNow(GameObject& o);
  // The components of one step, in the order they were added, and which of them ran at the
  // last look (started, enabled, in an active object): while nothing changes, only those are
  // walked. A change during a walk makes the rest of the walk look at every component again.
  struct HookList {
    std::vector<Component*> all;
    std::vector<Component*> live;
    // After k steps of the live walk, the full walk goes on at resume[k] of all (one past the
    // k-th live component); resume[0] is 0.
    std::vector<size_t> resume;
    uint64_t version = 0;  // runVersion_ when live was made
  };
  template <class Fn>
  void forEachHooked(HookList& list, Fn fn);
  void findLive(HookList& list);

  Engine& engine_;
  std::string name_;
  bool loading_ = true;
  int held_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> all_;
  HookList frameList_, lateList_, physicsList_, animList_, guiList_;
  std::vector<Component*> startList_;
  uint64_t runVersion_ = 1;
  // How far the walk under way goes in its live list, 0 outside walks; runStateChanged makes it
  // 0, so the check after each step is one comparison with memory.
  size_t walkEnd_ = 0;
  size_t createdWaiting_ = 0;  // components of startList_ that are created (and so may start)
  std::vector<GameObject*> pendingDestroy_;
  bool listsDirty_ = false;
  std::unique_ptr<PhysicsScene> physics_;
};

}  // namespace fb

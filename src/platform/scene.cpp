#include "platform/scene.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics_scene.h"

namespace fb {

Scene::Scene(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), physics_(std::make_unique<PhysicsScene>(*this)) {}

Scene::~Scene() {
  // Components first see onDisable/onDestroy while every object still exists, so a component
  // may still look at its neighbours while it shuts down.
  for (Component* c : all_)
    if (c->enabledCalled_) disableComponent(*c);
  for (Component* c : all_)
    if (c->created_) c->onDestroy();
  for (auto& o : objects_) o->components_.clear();
  objects_.clear();
  physics_.reset();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.transform.setParent(parent, false);
  return o;
}

Component& Scene::addComponent(GameObject& object, const TypeInfo& type) {
  object.components_.push_back(type.create());
  Component& c = *object.components_.back();
  c.object_ = &object;
  c.type_ = &type;
  object.componentHooks_ |= type.hooks;
  physics_->hierarchyChanged();
  all_.push_back(&c);
  if (type.hooks & kHookFrame) frameList_.all.push_back(&c);
  if (type.hooks & kHookLateFrame) lateList_.all.push_back(&c);
  if (type.hooks & kHookPhysics) physicsList_.all.push_back(&c);
  if (type.hooks & kHookAnimate) animList_.all.push_back(&c);
  if (type.hooks & kHookGui) guiList_.all.push_back(&c);
  startList_.push_back(&c);
  runStateChanged();
  if (!loading_ && held_ == 0 && object.activeInHierarchy()) {
    createComponent(c);
    if (c.enabled_) enableComponent(c);
  }
  return c;
}

void Scene::finishLoading() {
  loading_ = false;
  // Index loops: onCreate may add components or objects.
  for (size_t i = 0; i < all_.size(); ++i)
    if (all_[i]->object_->activeInHierarchy()) createComponent(*all_[i]);
  for (size_t i = 0; i < all_.size(); ++i) {
    Component& c = *all_[i];
    if (c.created_ && c.isActiveAndEnabled() && !c.enabledCalled_) enableComponent(c);
  }
}

void Scene::releaseHooks(GameObject* root) {
  if (--held_ == 0 && root && root->activeInHierarchy()) activityChanged(*root);
}

void Scene::createComponent(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  ++createdWaiting_;  // every component waits in startList_ until it starts
  c.onCreate();
}

void Scene::enableComponent(Component& c) {
  c.enabledCalled_ = true;
  c.onEnable();
}

void Scene::disableComponent(Component& c) {
  c.enabledCalled_ = false;
  c.onDisable();
}

void Scene::activityChanged(GameObject& root) {
  if (loading_ || held_ > 0) return;
  auto visit = [&](auto& self, GameObject& o) -> void {
    bool active = o.activeInHierarchy();
    for (auto& up : o.components_) {
      Component& c = *up;
      if (active) {
        createComponent(c);
        if (c.enabled_ && !c.enabledCalled_) enableComponent(c);
      } else if (c.enabledCalled_) {
        disableComponent(c);
      }
    }
    for (Transform* t : o.transform.children()) self(self, t->gameObject());
  };
  visit(visit, root);
}

void Scene::componentEnabledChanged(Component& c) {
  runStateChanged();
  if (loading_ || held_ > 0 || !c.object_->activeInHierarchy()) return;
  if (c.enabled_ && !c.enabledCalled_) {
    createComponent(c);
    enableComponent(c);
  } else if (!c.enabled_ && c.enabledCalled_) {
    disableComponent(c);
  }
}

void Scene::destroy(GameObject& object) {
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) != pendingDestroy_.end()) return;
  object.setActive(false);
  // Nothing of a doomed object runs again, not even later in this frame.
  auto stop = [&](auto& self, GameObject& o) -> void {
    for (auto& c : o.components_) {
      engine_.cancelInvokes(*c);
      engine_.stopRoutines(*c);
    }
    for (Transform* t : o.transform.children()) self(self, t->gameObject());
  };
  stop(stop, object);
  pendingDestroy_.push_back(&object);
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
}

GameObject* Scene::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* o = resolve(std::string(nameOrPath));
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  for (const auto& o : objects_)
    if (o->name == nameOrPath && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Scene::resolve(const std::string& path) const {
  std::string_view p = path;
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  size_t slash = p.find('/');
  std::string_view head = p.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->transform.parent() || o->name != head) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform.find(p.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void Scene::startPending() {
  // Only a created component can start: the rest (those of objects never shown yet) wait.
  if (createdWaiting_ == 0) return;
  // onStart may create components; they start next frame.
  size_t n = startList_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = startList_[i];
    // created_ first: the components left waiting are mostly those of inactive objects, never
    // created, and the flag spares walking their parent chains every frame.
    if (c && c->created_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      runStateChanged();
      --createdWaiting_;
      c->onStart();
    } else if (c) {
      startList_[kept++] = c;
    }
  }
  startList_.erase(startList_.begin() + static_cast<long>(kept), startList_.begin() + static_cast<long>(n));
}

void Scene::findLive(HookList& list) {
  list.live.clear();
  list.resume.clear();
  list.live.reserve(list.all.capacity());
  list.resume.reserve(list.all.capacity() + 1);
  list.resume.push_back(0);
  for (size_t i = 0; i < list.all.size(); ++i) {
    Component* c = list.all[i];
    if (c->started_ && c->isActiveAndEnabled()) {
      list.live.push_back(c);
      list.resume.push_back(i + 1);
    }
  }
  list.version = runVersion_;
}

template <class Fn>
void Scene::forEachHooked(HookList& list, Fn fn) {
  // Index loops: the list may grow while we walk it (components added by a step run next time).
  const size_t n = list.all.size();
  if (list.version != runVersion_) findLive(list);
  const uint64_t version = runVersion_;
  // Nothing changes the live list but findLive, and a step that changes what runs ends this loop
  // (runStateChanged clears walkEnd_) before the list is read again. So does a walk started from
  // a step (a test driving the scene from a component), which leaves walkEnd_ at 0: the full
  // walk then goes on from there, calling the same components as the live list would.
  const size_t count = list.live.size();
  Component* const* live = list.live.data();
  walkEnd_ = count;
  size_t done = 0;
  for (; done < walkEnd_; ++done) fn(*live[done]);
  walkEnd_ = 0;
  // Where the full walk takes over: after the last step that ran, if the live walk was cut short.
  // (Held within the list, should a walk of this same list inside a step have made it again.)
  const size_t next =
      runVersion_ != version || done < count ? list.resume[std::min(done, list.resume.size() - 1)] : n;
  for (size_t i = next; i < n; ++i) {
    Component* c = list.all[i];
    if (c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
}

void Scene::runPhysicsStep() {
  forEachHooked(physicsList_, [](Component& c) { c.onPhysicsStep(); });
  physics_->step(engine_.time.fixedDeltaTime);
}

void Scene::runFrame() {
  forEachHooked(frameList_, [](Component& c) { c.onFrame(); });
}

void Scene::runAnimations(float dt) {
  // Nearly all are the engine's own animations, a final type: their step is called directly, and
  // by a dt that moves nothing (frozen time) it does nothing. No event handler runs here, so none
  // of them is in the middle of an update.
  const bool advances = AnimationPlayer::advances(dt);
  forEachHooked(animList_, [dt, advances](Component& c) {
    if (&typeid(c) != &typeid(Animation))
      c.onAnimate(dt);
    else if (advances)
      static_cast<Animation&>(c).animateBy(dt);
  });
}

void Scene::runLateFrame() {
  forEachHooked(lateList_, [](Component& c) { c.onLateFrame(); });
}

void Scene::runGui() {
  forEachHooked(guiList_, [](Component& c) { c.onGui(); });
}

void Scene::applyPendingChanges() {
  while (!pendingDestroy_.empty()) {
    GameObject* o = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    destroyNow(*o);
  }
}

void Scene::destroyNow(GameObject& root) {
  std::vector<GameObject*> doomed;
  auto collect = [&](auto& self, GameObject& o) -> void {
    doomed.push_back(&o);
    for (Transform* t : o.transform.children()) self(self, t->gameObject());
  };
  collect(collect, root);
  for (GameObject* o : doomed)
    for (auto& c : o->components_)
      if (c->created_) c->onDestroy();
  auto isDoomed = [&](Component* c) {
    return std::find(doomed.begin(), doomed.end(), c->object_) != doomed.end();
  };
  for (Component* c : startList_)
    if (c->created_ && isDoomed(c)) --createdWaiting_;
  for (auto* list : {&all_, &frameList_.all, &lateList_.all, &physicsList_.all, &animList_.all, &guiList_.all,
                     &startList_})
    list->erase(std::remove_if(list->begin(), list->end(), isDoomed), list->end());
  runStateChanged();
  root.transform.setParent(nullptr, false);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<GameObject>& o) {
                                  return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
                                }),
                 objects_.end());
}

}  // namespace fb

#include "frontend/scene_flow.h"

#include "platform/engine.h"

namespace fb::flow {

PrefStore& prefs() { return Engine::current().prefs(); }
Services& services() { return Engine::current().services(); }

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

Routine loadSceneAfter(float seconds, std::string scene) {
  co_await waitSeconds(seconds);
  Engine::current().requestScene(scene);
}

void loadSceneLater(Component& owner, const std::string& scene, float seconds) {
  startRoutine(owner, loadSceneAfter(seconds, scene));
}

}  // namespace fb::flow

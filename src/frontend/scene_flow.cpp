/*
 * Thin helpers over the current engine, plus a scene change that runs as a coroutine: wait first,
 * then request the scene.
 */
#include "frontend/scene_flow.h"

#include "platform/engine.h"

namespace fb::flow {

PrefStore& prefs() { return Engine::current().prefs(); }
Services& services() { return Engine::current().services(); }

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

void showEntry(const std::vector<Ref<GameObject>>& list, int i, bool visible) {
  if (i >= 0 && i < static_cast<int>(list.size())) show(list[static_cast<size_t>(i)], visible);
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the wait.
Routine loadSceneAfter(float seconds, std::string scene) {
  co_await waitSeconds(seconds);
  Engine::current().requestScene(scene);
}

void loadSceneLater(Component& owner, const std::string& scene, float seconds) {
  startRoutine(owner, loadSceneAfter(seconds, scene));
}

}  // namespace fb::flow

// Scenes and prefabs as JSON data under content/scenes and content/prefabs (format in
// docs/scene-format.md). Loading checks everything and reports the first fault with the object
// path and field it concerns; a scene is either built whole or not at all.
#pragma once

#include <memory>
#include <string>

#include "platform/registry.h"
#include "platform/scene.h"

namespace fb {

class Engine;

std::unique_ptr<Scene> buildScene(Engine& engine, const std::string& name, const Json& doc, std::string& error);
std::unique_ptr<Scene> buildSceneFromFile(Engine& engine, const std::string& name, std::string& error);
// A prefab instance added to a running scene; its components are created at once.
GameObject* instantiatePrefab(Scene& scene, const std::string& prefab, Transform* parent, std::string& error);

}  // namespace fb

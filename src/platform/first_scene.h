// Which scene the game opens with, and which scenes the content holds: a name given on the
// command line must be one of them; the settings' "firstScene" falls back to the game's own
// first scene when it names none.
#pragma once

#include <string>
#include <vector>

#include "platform/resources.h"

namespace fb {

// The splash screen: the scene the app opens with when the settings name no other.
inline constexpr const char* kFirstScene = "Splash";

// The names of the scenes under content/scenes (file names without ".json"), sorted.
std::vector<std::string> sceneNames(const Resources& res);
// The names joined with ", " (for a message that lists them).
std::string sceneList(const Resources& res);
bool sceneExists(const Resources& res, const std::string& name);

// The settings' "firstScene" when the content holds that scene; otherwise kFirstScene, with one
// log line saying which name was not found.
std::string firstScene(const Resources& res);

}  // namespace fb

// What the screens share to move on: showing and hiding panels, the services, and the scene
// change after a wait in game time (counted from the press, frozen while the game is).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/routine.h"

namespace fb {

class PrefStore;
struct Services;

namespace flow {

// The scene names the screens load.
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kCareerMode = "Career_Mode";
inline constexpr const char* kSelectTeams = "SelectTeams";
inline constexpr const char* kMatch = "Football_Match";
inline constexpr const char* kTraining = "Training_Gameplay";

PrefStore& prefs();
// Shows or hides entry i of a list of panels; an index outside the list does nothing.
void showEntry(const std::vector<Ref<GameObject>>& list, int i, bool visible);
Services& services();
void show(const Ref<GameObject>& o, bool visible);
// Waits `seconds`, then asks for `scene` at the end of that frame.
Routine loadSceneAfter(float seconds, std::string scene);
// Starts that wait as a routine of `owner`, so it ends with the owner's scene.
void loadSceneLater(Component& owner, const std::string& scene, float seconds);

}  // namespace flow
}  // namespace fb

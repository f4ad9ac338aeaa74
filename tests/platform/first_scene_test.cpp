// The opening scene: the settings' "firstScene" when the content holds it, otherwise the splash
// with one log line that names the missing scene and the ones there are.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/first_scene.h"
#include "support/temp_dir.h"

namespace fb::test {
namespace {

// Each row pairs a settings text with the scene it must open. "../scenes/MainMenu" would lead from
// scenes/ back to a file that exists, yet it must count as unknown.
TEST(FirstScene, AnUnknownFirstSceneInTheSettingsOpensTheSplashWithOneLine) {
  struct Case {
    const char* what;
    const char* settings;  // nullptr: no settings file
    const char* opens;
    // A missing setting or file falls back silently with 0 lines; an empty name is a setting that
    // names no scene, so it logs 1.
    int lines;
  } cases[] = {
      {"a scene that is there", R"({"firstScene": "MainMenu"})", "MainMenu", 0},
      {"the splash itself", R"({"firstScene": "Splash"})", "Splash", 0},
      {"no such scene", R"({"firstScene": "Nope"})", "Splash", 1},
      {"a path, not a name", R"({"firstScene": "../scenes/MainMenu"})", "Splash", 1},
      {"an empty name", R"({"firstScene": ""})", "Splash", 1},
      {"no setting", R"({})", "Splash", 0},
      {"no settings file", nullptr, "Splash", 0},
  };
  for (const Case& c : cases) {
    // A new directory per case, so the nullptr row can't find settings.json left by an earlier
    // one.
    TempDir dir("fb-first-scene");
    std::filesystem::create_directories(dir.path() / "scenes");
    // Splash is written first, but the message below must list MainMenu first: the order is by
    // name.
    for (const char* scene : {"Splash", "MainMenu"}) writeFile(dir.file("scenes/" + std::string(scene) + ".json"), "{}");
    if (c.settings) writeFile(dir.file("settings.json"), c.settings);
    LogCapture log;
    Resources res(dir.path().string());
    EXPECT_EQ(firstScene(res), c.opens) << c.what;
    // Stops here on a wrong count, so lines[0] below is never read from an empty log.
    ASSERT_EQ(log.lines.size(), static_cast<size_t>(c.lines)) << c.what;
    if (c.lines) {
      EXPECT_NE(log.lines[0].find("(there are: MainMenu, Splash); opening Splash"), std::string::npos)
          << c.what << ": " << log.lines[0];
    }
  }
}

TEST(FirstScene, TheShippedContentListsItsScenesAndOpensWithTheSplash) {
  Resources res;
  // The exact list: adding, renaming or removing a shipped scene means changing this string.
  EXPECT_EQ(sceneList(res), "Career_Mode, Football_Match, MainMenu, SelectTeams, Splash, Training_Gameplay");
  EXPECT_EQ(firstScene(res), "Splash");
  EXPECT_FALSE(sceneExists(res, "Nope"));
  // Case counts, even where the file system would open Splash.json under this name.
  EXPECT_FALSE(sceneExists(res, "splash"));
}

}  // namespace
}  // namespace fb::test

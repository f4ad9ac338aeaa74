// The game in a window as a program: a scene named on the command line that the content does not
// hold stops it at once with exit code 2 and one line listing the scenes, before any window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/run_command.h"

namespace {

using GameRun = fb::test::CommandRun;

// No display: a run that got past its arguments stops with exit code 1 instead of opening one.
GameRun runGame(const std::string& args) {
  static const std::string path = FB_GAME_PATH;
  return fb::test::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + path + " " + args + " 2>&1");
}

TEST(FootballGame, ASceneTheContentLacksStopsWithExitCodeTwoAndTheList) {
  struct Case {
    const char* args;
    int code;
    const char* says;
  } cases[] = {
      {"--scene Nope", 2,
       "football: no scene \"Nope\" in " FB_CONTENT_DIR "/scenes; the scenes are: Career_Mode, Football_Match, "
       "MainMenu, SelectTeams, Splash, Training_Gameplay\n"},
      {"--scene ../content/scenes/MainMenu", 2, "football: no scene \"../content/scenes/MainMenu\""},
      {"--scene mainmenu", 2, "football: no scene \"mainmenu\""},
      {"--scene MainMenu", 1, "football: no display here"},
      {"", 1, "football: no display here"},
  };
  for (const Case& c : cases) {
    GameRun r = runGame(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
    EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << c.args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
  }
}

}  // namespace

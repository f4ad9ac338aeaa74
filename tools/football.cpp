// The game in a window: SDL2 with an OpenGL ES 3 context, keyboard and mouse, running the same
// engine loop as the headless runner.
//   football [--scene NAME] [--prefs FILE] [--windowed WxH] [--fullscreen] [--frames N]
#include <SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "match/game_types.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

struct Options {
  std::string scene;
  std::string prefs;
  int width = 1280, height = 720;
  bool fullscreen = false;
  long frames = -1;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--scene") {
      const char* v = next();
      if (!v) return false;
      o.scene = v;
    } else if (a == "--prefs") {
      const char* v = next();
      if (!v) return false;
      o.prefs = v;
    } else if (a == "--windowed") {
      const char* v = next();
      if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 160 || o.height < 90) return false;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--frames") {
      const char* v = next();
      if (!v) return false;
      o.frames = std::strtol(v, nullptr, 10);
    } else {
      return false;
    }
  }
  return true;
}

bool haveDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void readKeyboard(fb::Input& in) {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  float h = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D] ? 1.0f : 0.0f) - (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A] ? 1.0f : 0.0f);
  float v = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W] ? 1.0f : 0.0f) - (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S] ? 1.0f : 0.0f);
  in.setAxis("Horizontal", h);
  in.setAxis("Vertical", v);
  in.setKey("z", k[SDL_SCANCODE_Z]);
  in.setKey("x", k[SDL_SCANCODE_X]);
  in.setButton("Pause", k[SDL_SCANCODE_ESCAPE] || k[SDL_SCANCODE_P]);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: football [--scene NAME] [--prefs FILE] [--windowed WxH] [--fullscreen] [--frames N]\n");
    return 2;
  }
  if (!haveDisplay()) {
    std::fprintf(stderr,
                 "football: no display here; play headless with build/bin/football-sim (see docs/scenario-format.md)\n");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "football: cannot open the display (%s); try build/bin/football-sim\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* win = SDL_CreateWindow("Five-a-side Football", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width,
                                     opt.height, flags);
  SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "football: no OpenGL ES 3 context (%s)\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);

  fb::registerGameTypes();
  fb::EngineConfig cfg;
  cfg.prefs = std::make_unique<fb::FilePrefStore>(opt.prefs.empty() ? fb::defaultPrefPath() : opt.prefs);
  cfg.services = std::make_unique<fb::Services>(fb::Services::makeLocal());
  {
    fb::Engine engine(std::move(cfg));
    std::string first = opt.scene.empty() ? engine.resources().setting("firstScene", "Football_Match") : opt.scene;
    if (!engine.loadSceneNow(first)) fb::logLine("football: starting with an empty scene");
    engine.drawHook = [&] {
      int w, h;
      SDL_GL_GetDrawableSize(win, &w, &h);
      glViewport(0, 0, w, h);
      glClearColor(0.16f, 0.45f, 0.18f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      SDL_GL_SwapWindow(win);
    };
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    for (long frame = 0; running && !engine.quitRequested() && (opt.frames < 0 || frame < opt.frames); ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) running = false;
      readKeyboard(engine.input);
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      engine.frame(std::min(dt, 0.1f));
    }
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}

// The game in a window: SDL2 with an OpenGL ES 3 context, running the same engine loop as the
// headless runner, drawn by the renderer of src/platform/render.
//   football [--scene NAME] [--prefs FILE] [--windowed WxH] [--fullscreen]
//            [--screenshot SECONDS FILE]... [--frames N] [--autopilot] [--tap BUTTON SECONDS]...
//            [--click OBJECT SECONDS]... [--training-level N]
// Input: keyboard (arrows/WASD steer, Z pass, X shoot, Escape/P pause, F11 full screen), the
// mouse as a finger, touch fingers, game controllers (hot-plugged). On the screens the arrows,
// d-pad or stick move the focus, Enter/Space or A press, Escape/Backspace or B go back.
// See docs/controls.md.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "autopilot.h"
#include "state/saved_keys.h"
#include "training_runner.h"
#include "game_types.h"
#include "platform/engine.h"
#include "platform/first_scene.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/sdl_audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

struct Options {
  std::string scene;
  std::string prefs;
  int width = 1280, height = 720;
  bool fullscreen = false;
  long frames = -1;
  struct Shot {
    double at;
    std::string file;
    bool done = false;
  };
  std::vector<Shot> screenshots;  // the run ends after the last
  struct Tap {
    std::string button;
    double at;
    bool done = false;
  };
  std::vector<Tap> taps;  // virtual buttons pressed for one frame (demos and tests)
  struct Click {
    std::string path;
    double at;
    bool done = false;
  };
  std::vector<Click> clicks;  // UI buttons pressed by object path (screenshots of later panels)
  struct Set {
    std::string object, component, field;
    fb::Json value;
    double at;
    bool done = false;
  };
  std::vector<Set> sets;  // fields written at a time (a score, for a screenshot of a won match)
  bool autopilot = false;
  int trainingLevel = 0;  // a training task to start in (and for the autopilot to play)
};

const char* kUsage =
    "usage: football [--scene NAME] [--prefs FILE] [--windowed WxH] [--fullscreen]\n"
    "                [--screenshot SECONDS FILE]... [--frames N] [--autopilot] [--tap BUTTON SECONDS]...\n"
    "                [--click OBJECT SECONDS]... [--set OBJECT TYPE FIELD JSON SECONDS]...\n"
    "                [--training-level 1..5]\n";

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
      if (o.frames < 1) return false;
    } else if (a == "--screenshot") {
      const char* t = next();
      const char* f = next();
      if (!t || !f || std::strtod(t, nullptr) < 0) return false;
      o.screenshots.push_back({std::strtod(t, nullptr), f});
    } else if (a == "--tap") {
      const char* b = next();
      const char* t = next();
      if (!b || !t || std::strtod(t, nullptr) < 0) return false;
      o.taps.push_back({b, std::strtod(t, nullptr)});
    } else if (a == "--click") {
      const char* path = next();
      const char* t = next();
      if (!path || !t || std::strtod(t, nullptr) < 0) return false;
      o.clicks.push_back({path, std::strtod(t, nullptr)});
    } else if (a == "--set") {
      const char* obj = next();
      const char* type = next();
      const char* field = next();
      const char* value = next();
      const char* t = next();
      if (!obj || !type || !field || !value || !t || std::strtod(t, nullptr) < 0) return false;
      fb::Json v = fb::Json::parse(value, nullptr, false);
      if (v.is_discarded()) return false;
      o.sets.push_back({obj, type, field, v, std::strtod(t, nullptr)});
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--training-level") {
      const char* v = next();
      if (!v) return false;
      o.trainingLevel = static_cast<int>(std::strtol(v, nullptr, 10));
      if (o.trainingLevel < 1 || o.trainingLevel > 5) return false;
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

// ---- input ----

void readKeyboard(fb::Input& in) {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  float h = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D] ? 1.0f : 0.0f) -
            (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A] ? 1.0f : 0.0f);
  float v = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W] ? 1.0f : 0.0f) -
            (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S] ? 1.0f : 0.0f);
  in.setAxis("Horizontal", h, fb::InputSource::Keyboard);
  in.setAxis("Vertical", v, fb::InputSource::Keyboard);
  in.setKey("z", k[SDL_SCANCODE_Z]);
  in.setKey("x", k[SDL_SCANCODE_X]);
  in.setButton("Pause", k[SDL_SCANCODE_ESCAPE] || k[SDL_SCANCODE_P], fb::InputSource::Keyboard);
  // The screens' focus: arrows move it, Enter (or Space) presses, Escape (or Backspace) goes back.
  in.setButton(fb::MenuNavigator::kUp, k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W], fb::InputSource::Keyboard);
  in.setButton(fb::MenuNavigator::kDown, k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S], fb::InputSource::Keyboard);
  in.setButton(fb::MenuNavigator::kLeft, k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A], fb::InputSource::Keyboard);
  in.setButton(fb::MenuNavigator::kRight, k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D], fb::InputSource::Keyboard);
  in.setButton(fb::MenuNavigator::kSubmit, k[SDL_SCANCODE_RETURN] || k[SDL_SCANCODE_KP_ENTER] || k[SDL_SCANCODE_SPACE],
               fb::InputSource::Keyboard);
  in.setButton(fb::MenuNavigator::kCancel, k[SDL_SCANCODE_ESCAPE] || k[SDL_SCANCODE_BACKSPACE],
               fb::InputSource::Keyboard);
}

class Gamepads {
 public:
  ~Gamepads() {
    for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
  }
  void added(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* p : pads_)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
        SDL_GameControllerClose(c);  // already open (the start-up scan and the event both report it)
        return;
      }
    pads_.push_back(c);
    fb::logLine("football: game controller \"%s\" connected", SDL_GameControllerName(c));
  }
  void removed(SDL_JoystickID id) {
    for (size_t i = 0; i < pads_.size(); ++i)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == id) {
        SDL_GameControllerClose(pads_[i]);
        pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  // Every pad steers and presses; the engine adds them to the other sources.
  void read(fb::Input& in) const {
    float h = 0, v = 0;
    bool fire1 = false, fire2 = false, pause = false, submit = false, cancel = false;
    for (SDL_GameController* c : pads_) {
      float x = axis(c, SDL_CONTROLLER_AXIS_LEFTX), y = -axis(c, SDL_CONTROLLER_AXIS_LEFTY);
      if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -1;
      if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 1;
      if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = 1;
      if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = -1;
      if (std::abs(x) > std::abs(h)) h = x;
      if (std::abs(y) > std::abs(v)) v = y;
      fire1 = fire1 || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
      fire2 = fire2 || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) ||
              SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_X);
      pause = pause || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START);
      submit = submit || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
      cancel = cancel || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) ||
               SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK);
    }
    // The d-pad or the stick pushed past half way moves the screens' focus.
    constexpr float kNav = 0.5f;
    in.setButton(fb::MenuNavigator::kUp, v > kNav, fb::InputSource::Gamepad);
    in.setButton(fb::MenuNavigator::kDown, v < -kNav, fb::InputSource::Gamepad);
    in.setButton(fb::MenuNavigator::kLeft, h < -kNav, fb::InputSource::Gamepad);
    in.setButton(fb::MenuNavigator::kRight, h > kNav, fb::InputSource::Gamepad);
    in.setButton(fb::MenuNavigator::kSubmit, submit, fb::InputSource::Gamepad);
    in.setButton(fb::MenuNavigator::kCancel, cancel, fb::InputSource::Gamepad);
    in.setAxis("Horizontal", h, fb::InputSource::Gamepad);
    in.setAxis("Vertical", v, fb::InputSource::Gamepad);
    in.setButton("Fire1", fire1, fb::InputSource::Gamepad);
    in.setButton("Fire2", fire2, fb::InputSource::Gamepad);
    in.setButton("Pause", pause, fb::InputSource::Gamepad);
  }

 private:
  static float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
    // A dead zone, then the rest rescaled so small deflections still start gently.
    constexpr float kDead = 0.2f;
    float m = std::abs(v);
    if (m < kDead) return 0;
    return std::copysign(std::min(1.0f, (m - kDead) / (1 - kDead)), v);
  }
  std::vector<SDL_GameController*> pads_;
};

// SDL finger ids are large and arbitrary; the engine's pointers are 1, 2, ... (0 is the mouse).
class Fingers {
 public:
  int idOf(SDL_FingerID f, bool create) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used && slots_[i].finger == f) return static_cast<int>(i) + 1;
    if (!create) return -1;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].used) {
        slots_[i] = {f, true};
        return static_cast<int>(i) + 1;
      }
    return -1;
  }
  void release(int id) {
    if (id >= 1 && id <= static_cast<int>(slots_.size())) slots_[static_cast<size_t>(id - 1)].used = false;
  }

 private:
  struct Slot {
    SDL_FingerID finger = 0;
    bool used = false;
  };
  std::array<Slot, 10> slots_{};
};

struct Stats {
  double median, p95, max;
};

Stats statsOf(std::vector<double> ms) {
  if (ms.empty()) return {0, 0, 0};
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5))]; };
  return {at(0.5), at(0.95), ms.back()};
}

double seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Everything a frame uses, owned by the main loop: in a browser main() returns before the
// first frame.
struct Game {
  Options opt;
  SDL_Window* win = nullptr;
  SDL_GLContext gl = nullptr;
  bool measured = false;
  int status = 0;
  bool loaded = true;  // false: nothing to play, so no frames
  std::unique_ptr<fb::Engine> engine;
  std::unique_ptr<fb::Renderer> renderer;  // made and dropped while the context is current
  Gamepads pads;
  Fingers fingers;
  fb::Autopilot autopilot;
  fb::TrainingPilot trainingPilot;
  bool fullscreen = false;
  std::vector<double> frameMs, busyMs;
  int drawW = 0, drawH = 0;
  int maxTriangles = 0, maxDraws = 0;
  Uint64 last = 0;
  long frameNo = 0;

  explicit Game(Options o) : opt(std::move(o)), trainingPilot(opt.trainingLevel), fullscreen(opt.fullscreen) {}
  ~Game() {
    renderer.reset();
    engine.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
  }

  bool open();
  void start();
  bool frame();
  void finish();
  void pollEvents(fb::Input& in, bool& running);
  void scripted(fb::Input& in);
  fb::Vec2 toPixels(int x, int y) const;
};

bool Game::open() {
  // Touches and the mouse are told apart here; SDL must not turn one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "football: cannot open the display (%s); try build/bin/football-sim\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  win = SDL_CreateWindow("Five-a-side Football", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width,
                         opt.height, flags);
  gl = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "football: no OpenGL ES 3 context (%s)\n", SDL_GetError());
    return false;
  }
  // Measured runs and screenshots go as fast as they can; play waits for the display. A page
  // is paced by its animation frames.
  measured = opt.frames > 0 || !opt.screenshots.empty();
  if (!fb::runsInBrowser() && (measured || SDL_GL_SetSwapInterval(-1) != 0))
    SDL_GL_SetSwapInterval(measured ? 0 : 1);
  return true;
}

void Game::start() {
  fb::registerGameTypes();
  fb::EngineConfig cfg;
  cfg.prefs = std::make_unique<fb::FilePrefStore>(opt.prefs.empty() ? fb::defaultPrefPath() : opt.prefs);
  cfg.services = std::make_unique<fb::Services>(fb::Services::makeLocal());
  cfg.audio = std::make_unique<fb::MixerAudio>();
  engine = std::make_unique<fb::Engine>(std::move(cfg));
  renderer = std::make_unique<fb::Renderer>();
  if (!renderer->init(engine->resources().contentDir()))
    fb::logLine("football: some of the renderer's programs did not build; drawing what did");
  if (opt.trainingLevel) {
    fb::RunState::is_Training_Mode = true;
    fb::RunState::Selected_Level_No = opt.trainingLevel;
    if (opt.scene.empty()) opt.scene = "Training_Gameplay";
  }
  // A scene asked for by name that does not load ends the run; the settings' first scene gives
  // way to the fallback scene, and with nothing loadable there is nothing to play.
  std::string first = opt.scene.empty() ? fb::firstScene(engine->resources()) : opt.scene;
  loaded = engine->loadSceneNow(first);
  if (!loaded && !opt.scene.empty()) {
    std::fprintf(stderr, "football: scene \"%s\" could not be loaded (the line above says why)\n", first.c_str());
    status = 2;
  } else if (!loaded) {
    std::string fallback = engine->resources().setting("fallbackScene", "");
    loaded = !fallback.empty() && fallback != first && engine->loadSceneNow(fallback);
    if (!loaded) {
      std::fprintf(stderr, "football: neither the first scene \"%s\" nor the fallback scene \"%s\" loads\n",
                   first.c_str(), fallback.c_str());
      status = 1;
    }
  }

  for (int i = 0; i < SDL_NumJoysticks(); ++i) pads.added(i);
  if (opt.frames > 0) {
    frameMs.reserve(static_cast<size_t>(opt.frames));
    busyMs.reserve(static_cast<size_t>(opt.frames));
  }
  engine->drawHook = [this] {
    renderer->drawFrame(*engine, drawW, drawH);
    // Seconds since the start on the engine's unscaled clock, so a pause does not hold it up.
    for (Options::Shot& shot : opt.screenshots)
      if (!shot.done && engine->time.unscaledTime >= shot.at - 1e-6) {
        shot.done = true;
        if (!fb::saveScreenshot(shot.file, drawW, drawH)) status = 1;
      }
    SDL_GL_SwapWindow(win);
    // A benchmark frame ends when its picture is done, whatever the driver queues.
    if (opt.frames > 0) {
      glFinish();
      maxTriangles = std::max(maxTriangles, renderer->stats().triangles);
      maxDraws = std::max(maxDraws, renderer->stats().drawCalls);
    }
  };
  last = SDL_GetPerformanceCounter();
}

// Mouse positions come in window points; the game works in drawable pixels.
fb::Vec2 Game::toPixels(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(win, &ww, &wh);
  return fb::Vec2(static_cast<float>(x) * static_cast<float>(drawW) / static_cast<float>(std::max(ww, 1)),
                  static_cast<float>(y) * static_cast<float>(drawH) / static_cast<float>(std::max(wh, 1)));
}

void Game::pollEvents(fb::Input& in, bool& running) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
          fullscreen = !fullscreen;
          SDL_SetWindowFullscreen(win, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          in.pointerDown(0, toPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) in.pointerMove(0, toPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          in.pointerUp(0, toPixels(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        fb::Vec2 at(e.tfinger.x * static_cast<float>(drawW), e.tfinger.y * static_cast<float>(drawH));
        int id = fingers.idOf(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) in.pointerDown(id, at);
        if (e.type == SDL_FINGERMOTION) in.pointerMove(id, at);
        if (e.type == SDL_FINGERUP) {
          in.pointerUp(id, at);
          fingers.release(id);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        pads.added(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        pads.removed(e.cdevice.which);
        break;
      default:
        break;
    }
  }
}

void Game::scripted(fb::Input& in) {
  fb::Engine& eng = *engine;
  if (opt.autopilot && opt.trainingLevel) {
    trainingPilot.drive(eng);
  } else if (opt.autopilot) {
    autopilot.drive(eng);
  }
  for (Options::Tap& tap : opt.taps)
    if (!tap.done && eng.time.unscaledTime >= tap.at - 1e-6) {
      tap.done = true;
      in.tapButton(tap.button);
    }
  for (Options::Set& f : opt.sets)
    if (!f.done && eng.time.unscaledTime >= f.at - 1e-6) {
      f.done = true;
      fb::GameObject* o = eng.scene() ? eng.scene()->resolve(f.object) : nullptr;
      fb::Component* c = nullptr;
      if (o)
        for (const auto& k : o->components())
          if (k->type().name == f.component) c = k.get();
      const fb::FieldInfo* info = c ? c->type().field(f.field) : nullptr;
      std::string error = info ? info->set(*c, f.value, *eng.scene()) : "no such object, component or field";
      if (!error.empty()) fb::logLine("--set %s %s.%s: %s", f.object.c_str(), f.component.c_str(), f.field.c_str(), error.c_str());
    }
  for (Options::Click& click : opt.clicks)
    if (!click.done && eng.time.unscaledTime >= click.at - 1e-6) {
      click.done = true;
      fb::GameObject* o = eng.scene() ? eng.scene()->resolve(click.path) : nullptr;
      fb::UIButton* b = o ? o->getComponent<fb::UIButton>() : nullptr;
      if (!b || !b->click()) fb::logLine("football: --click %s: no shown, interactive button there", click.path.c_str());
    }
}

bool Game::frame() {
  if (!loaded || engine->quitRequested()) return false;
  if (opt.frames > 0 && frameNo >= opt.frames) return false;
  if (!opt.screenshots.empty() &&
      std::all_of(opt.screenshots.begin(), opt.screenshots.end(), [](const Options::Shot& s) { return s.done; }))
    return false;
  Uint64 begin = SDL_GetPerformanceCounter();
  SDL_GL_GetDrawableSize(win, &drawW, &drawH);
  engine->gui.screen = fb::Vec2(static_cast<float>(std::max(drawW, 1)), static_cast<float>(std::max(drawH, 1)));
  fb::Input& in = engine->input;
  bool running = true;
  pollEvents(in, running);
  readKeyboard(in);
  pads.read(in);
  scripted(in);

  Uint64 now = SDL_GetPerformanceCounter();
  float dt = static_cast<float>(seconds(last, now));
  last = now;
  if (frameNo > 0 && opt.frames > 0) frameMs.push_back(dt * 1000.0);
  // Measured runs step a steady 1/60 s so that what they show and cost is repeatable.
  engine->frame(measured ? 1.0f / 60.0f : std::min(dt, 0.1f));
  // The work of the frame alone: where the page paces frames, the time between them is at
  // least the display's interval whatever the frame costs.
  if (frameNo > 0 && opt.frames > 0) busyMs.push_back(seconds(begin, SDL_GetPerformanceCounter()) * 1000.0);
  ++frameNo;
  return running;
}

void Game::finish() {
  for (const Options::Shot& shot : opt.screenshots)
    if (loaded && !shot.done) {
      fb::logLine("football: the run ended before %.2f s; %s not written", shot.at, shot.file.c_str());
      status = 1;
    }
  if (!loaded || opt.frames <= 0) return;
  // The same number of empty frames (clear and swap) in the same window, for reference.
  std::vector<double> emptyMs;
  emptyMs.reserve(frameMs.size() + 1);
  Uint64 t = SDL_GetPerformanceCounter();
  for (long i = 0; i <= opt.frames; ++i) {
    renderer->drawEmpty(drawW, drawH);
    SDL_GL_SwapWindow(win);
    glFinish();
    Uint64 n = SDL_GetPerformanceCounter();
    if (i > 0) emptyMs.push_back(seconds(t, n) * 1000.0);
    t = n;
  }
  // The first frames load the scene's models and textures; they are not play.
  const size_t warmup = std::min<size_t>(10, frameMs.size() / 10);
  std::vector<double> play(frameMs.begin() + static_cast<std::ptrdiff_t>(warmup), frameMs.end());
  std::vector<double> busy(busyMs.begin() + static_cast<std::ptrdiff_t>(std::min(warmup, busyMs.size())), busyMs.end());
  Stats m = statsOf(play), b = statsOf(busy), z = statsOf(emptyMs);
  std::printf("football: %zu frames at %dx%d on %s (first %zu frames of loading left out)\n", play.size(), drawW,
              drawH, fb::Renderer::deviceName().c_str(), warmup);
  std::printf("  match frame  median %.2f ms  p95 %.2f ms  max %.2f ms  (at most %d draws and %d triangles)\n",
              m.median, m.p95, m.max, maxDraws, maxTriangles);
  std::printf("  frame work   median %.2f ms  p95 %.2f ms  max %.2f ms\n", b.median, b.p95, b.max);
  std::printf("  empty frame  median %.2f ms  p95 %.2f ms  max %.2f ms\n", z.median, z.p95, z.max);
  std::printf("  match/empty  median %.1fx  p95 %.1fx\n", z.median > 0 ? m.median / z.median : 0.0,
              z.p95 > 0 ? m.p95 / z.p95 : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A mistyped scene is the command line's fault: say so before opening anything.
  if (!opt.scene.empty()) {
    fb::Resources content;
    if (!fb::sceneExists(content, opt.scene)) {
      std::fprintf(stderr, "football: no scene \"%s\" in %s; the scenes are: %s\n", opt.scene.c_str(),
                   content.fullPath("scenes").c_str(), fb::sceneList(content).c_str());
      return 2;
    }
  }
  if (!fb::runsInBrowser() && !haveDisplay()) {
    std::fprintf(stderr,
                 "football: no display here; play headless with build/bin/football-sim (see docs/scenario-format.md)\n");
    return 1;
  }
  auto game = std::make_shared<Game>(std::move(opt));
  if (!game->open()) return 1;
  game->start();
  fb::runMainLoop([game] { return game->frame(); }, [game] { game->finish(); });
  // In a browser this is before the first frame: the page keeps the game running.
  return game->status;
}

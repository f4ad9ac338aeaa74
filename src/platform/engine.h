// The runtime: owns the current scene, time, input, the random source, audio, the preference
// store and the services, and runs one frame in a fixed order:
//   0. fingers and the mouse are routed to the UI element they press (touch controls, buttons),
//      then the menu focus moves and presses for the keyboard and gamepad
//   1. onStart of components that have not started
//   2. fixed physics steps of 0.02 s from an accumulator of scaled time (at most kMaxStepsPerFrame):
//      onPhysicsStep of components, the physics world, contact and trigger callbacks
//   3. onFrame
//   4. animations advance and fire their events
//   5. due delayed calls, then due routines
//   6. onLateFrame
//   7. immediate-mode drawing (onGui), then the window backend's draw hook
//   8. deferred destruction, preference flush, input edges, then a requested scene change
// Headless and windowed runs share this loop; only the frame duration and the backends differ.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/menu_navigator.h"
#include "platform/pref_store.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/touch_controls.h"

namespace fb {

struct Time {
  float timeScale = 1;
  // Game-time length of the current frame (frozen time: 0). Inside physics steps it is the
  // fixed step, so physics-step code can use it like frame code does.
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  double time = 0;  // game time since start
  double unscaledTime = 0;
  uint64_t frameCount = 0;
  bool inPhysicsStep = false;
};

struct EngineConfig {
  std::unique_ptr<PrefStore> prefs;          // default: in memory
  std::unique_ptr<Services> services;        // default: headless
  std::unique_ptr<AudioBackend> audio;       // default: recording
  std::string contentDir;                    // default: the source tree's content/
  uint64_t seed = 1;
  // Whether anyone sees the frames. Runs that only want the play (simulation, benchmarks) turn
  // this off, and the work that only feeds the picture is skipped: the GUI pass, the heads
  // turning towards the ball, the selection marker, the ball's shadow. Play is the same either way.
  bool drawn = true;
};

class Engine {
 public:
  static constexpr int kMaxStepsPerFrame = 8;

  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Inline: every component's step asks for it (its delta time, its random draws).
  static Engine& current() {
    assert(current_ && "no engine running");
    return *current_;
  }
  static bool exists() { return current_ != nullptr; }

  Time time;
  Input input;
  Random random;
  Gui gui;
  PrefStore& prefs() { return *prefs_; }
  Services& services() { return *services_; }
  AudioBackend& audio() { return *audio_; }
  // See EngineConfig::drawn.
  bool drawn() const { return drawn_; }
  Resources& resources() { return resources_; }

  Scene* scene() { return scene_.get(); }
  // Loads at once (start-up, tests). A scene that fails to load leaves the current one in
  // place and logs why; returns false then.
  bool loadSceneNow(const std::string& name);
  // Loads at the end of the current frame; the last request of a frame wins. A scene that
  // cannot be loaded then gives way to the "fallbackScene" of the settings (the main menu).
  void requestScene(const std::string& name) {
    pendingScene_ = name;
    lastRequest_ = name;
  }
  const std::string& pendingScene() const { return pendingScene_; }
  // The scene asked for most recently, whether or not it could be loaded.
  const std::string& lastRequestedScene() const { return lastRequest_; }
  // An empty scene to build by hand (tests).
  Scene& newEmptyScene(const std::string& name = "Empty");
  // Runs onCreate/onEnable for a hand-built scene; loaded scenes do this themselves.
  void finishScene();
  // Replaces the current scene with one already built (from JSON text in tests) and starts it.
  void adoptScene(std::unique_ptr<Scene> next);

  void frame(float unscaledSeconds);
  std::function<void()> drawHook;

  void invoke(Component& c, std::string_view operation, float delay);
  void cancelInvokes(Component& c);
  bool isInvoking(const Component& c) const;
  void startRoutine(Component& c, Routine r);
  void stopRoutines(Component& c);
  size_t routineCount() const { return routines_.size(); }

  // The keyboard and gamepad focus of the screens.
  const MenuNavigator& navigator() const { return navigator_; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  // One engine per thread: the batch runner plays matches side by side, each on its own thread.
  // Constant-initialised, so reading it needs no per-thread set-up call.
  static inline thread_local constinit Engine* current_ = nullptr;
  struct Delayed {
    Ref<Component> target;
    const OpInfo* op;
    float remaining;
  };
  struct Running {
    Ref<Component> owner;
    Routine routine;
    uint64_t startedFrame;
  };
  void runPhysics();
  void runDelayed();
  void runRoutines();
  void switchScene();

  bool drawn_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<AudioBackend> audio_;
  Resources resources_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_, lastRequest_;
  float accumulator_ = 0;
  std::vector<Delayed> delayed_;
  std::vector<Running> routines_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  PointerRouter pointers_;
  MenuNavigator navigator_;
};

// Short hands for components, which always run inside the calling thread's engine.
inline float currentDeltaTime() { return Engine::current().time.deltaTime; }
inline Random& currentRandom() { return Engine::current().random; }

}  // namespace fb

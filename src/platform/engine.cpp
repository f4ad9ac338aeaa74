#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/log.h"
#include "platform/scene_loader.h"

namespace fb {

namespace {
// Waits of 0.1 s at 0.02 s frames end on the fifth frame, whatever float rounding says.
constexpr float kTimeEpsilon = 1e-5f;
}

Engine::Engine(EngineConfig config)
    : random(config.seed),
      drawn_(config.drawn),
      prefs_(config.prefs ? std::move(config.prefs) : std::make_unique<MemoryPrefStore>()),
      services_(config.services ? std::move(config.services) : std::make_unique<Services>(Services::makeHeadless())),
      audio_(config.audio ? std::move(config.audio) : std::make_unique<RecordingAudio>()),
      resources_(config.contentDir) {
  assert(!current_ && "one engine at a time");
  current_ = this;
  delayed_.reserve(64);
  routines_.reserve(32);
}

Engine::~Engine() {
  routines_.clear();
  delayed_.clear();
  scene_.reset();
  prefs_->flush();
  current_ = nullptr;
}

Scene& Engine::newEmptyScene(const std::string& name) {
  navigator_.clear();
  routines_.clear();
  delayed_.clear();
  scene_.reset();
  scene_ = std::make_unique<Scene>(*this, name);
  accumulator_ = 0;
  return *scene_;
}

void Engine::finishScene() {
  if (scene_) scene_->finishLoading();
}

bool Engine::loadSceneNow(const std::string& name) {
  // The new scene is built before the old one goes, so a bad file never leaves us without one.
  std::string error;
  std::unique_ptr<Scene> next = buildSceneFromFile(*this, name, error);
  if (!next) {
    logLine("scene '%s' not loaded: %s", name.c_str(), error.c_str());
    return false;
  }
  adoptScene(std::move(next));
  return true;
}

void Engine::adoptScene(std::unique_ptr<Scene> next) {
  pointers_.clear();
  navigator_.clear();
  routines_.clear();
  delayed_.clear();
  scene_.reset();
  accumulator_ = 0;
  scene_ = std::move(next);
  if (Ads* ads = services_->ads.get()) ads->setScreen(scene_->name());
  scene_->finishLoading();
}

void Engine::frame(float unscaledSeconds) {
  time.unscaledDeltaTime = unscaledSeconds;
  time.deltaTime = unscaledSeconds * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += unscaledSeconds;
  inFrame_ = true;
  // A rewarded ad that has run its course is granted before the screen's own steps see it.
  if (Ads* ads = services_->ads.get()) ads->advance(unscaledSeconds);
  if (scene_) {
    pointers_.route(*scene_, input, gui.screen);
    navigator_.update(*scene_, input, gui.screen, unscaledSeconds);
    scene_->startPending();
    runPhysics();
    scene_->runFrame();
    scene_->runAnimations(time.deltaTime);
    runDelayed();
    runRoutines();
    scene_->runLateFrame();
    gui.beginFrame();
    if (drawn_) scene_->runGui();  // only the picture is made there
  }
  if (drawHook) drawHook();
  if (scene_) scene_->applyPendingChanges();
  audio_->advance(unscaledSeconds);
  prefs_->flush();
  input.endFrame();
  ++time.frameCount;
  inFrame_ = false;
  if (!pendingScene_.empty()) switchScene();
}

void Engine::runPhysics() {
  // Bounded so a long stall does not make the next frame run a burst of steps.
  const float fixed = time.fixedDeltaTime;
  accumulator_ = std::min(accumulator_ + time.deltaTime, fixed * kMaxStepsPerFrame);
  float frameDelta = time.deltaTime;
  time.inPhysicsStep = true;
  time.deltaTime = fixed;
  // A small tolerance keeps 1/50 s frames from drifting into an extra or a missing step.
  while (accumulator_ >= fixed - 1e-6f) {
    accumulator_ -= fixed;
    scene_->runPhysicsStep();
  }
  if (accumulator_ < 0) accumulator_ = 0;
  time.deltaTime = frameDelta;
  time.inPhysicsStep = false;
}

void Engine::switchScene() {
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  std::string error;
  std::unique_ptr<Scene> next = buildSceneFromFile(*this, name, error);
  // A scene change must not leave the player on a screen whose way on is broken.
  const std::string fallback = resources_.setting("fallbackScene", "");
  if (!next && !fallback.empty() && fallback != name) {
    std::string ignored;
    if ((next = buildSceneFromFile(*this, fallback, ignored)))
      logLine("scene '%s' not loaded: %s; going to '%s' instead", name.c_str(), error.c_str(), fallback.c_str());
  }
  if (!next) {
    logLine("scene '%s' not loaded: %s", name.c_str(), error.c_str());
    return;
  }
  adoptScene(std::move(next));
}

void Engine::invoke(Component& c, std::string_view operation, float delay) {
  const OpInfo* op = c.type().op(operation);
  if (!op || op->arg != ArgKind::None) {
    logLine("%s: no operation '%.*s' without argument to call later on %s", c.gameObject().path().c_str(),
            static_cast<int>(operation.size()), operation.data(), c.type().name.c_str());
    return;
  }
  delayed_.push_back({&c, op, delay});
}

void Engine::cancelInvokes(Component& c) {
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.target == &c; }),
                 delayed_.end());
}

bool Engine::isInvoking(const Component& c) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.target.get() == &c; });
}

void Engine::runDelayed() {
  const float dt = time.deltaTime;
  // Calls scheduled by a call run in a later frame.
  size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    Delayed& d = delayed_[i];
    d.remaining -= dt;
  }
  for (size_t i = 0; i < n;) {
    if (delayed_[i].remaining > kTimeEpsilon && delayed_[i].target) {
      ++i;
      continue;
    }
    Delayed d = delayed_[i];
    delayed_.erase(delayed_.begin() + static_cast<long>(i));
    --n;
    if (Component* c = d.target.get()) d.op->call(*c, Json());
  }
}

void Engine::startRoutine(Component& c, Routine r) {
  if (r.done()) return;
  // A routine started during a frame waits from the next frame on; one started between frames
  // (set-up code, tests) counts the next frame already.
  routines_.push_back({&c, std::move(r), inFrame_ ? time.frameCount : ~uint64_t(0)});
}

void Engine::stopRoutines(Component& c) {
  // Marked, not erased: runRoutines may be walking the list right now.
  for (Running& r : routines_)
    if (r.owner == &c) r.owner.reset();
}

void Engine::runRoutines() {
  if (routines_.empty()) return;
  const float dt = time.deltaTime;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Running& run = routines_[i];
    if (!run.owner || run.routine.done() || run.startedFrame == time.frameCount) continue;
    float& wait = run.routine.wait();
    wait -= dt;
    if (wait <= kTimeEpsilon) {
      // Resuming may start new routines and reallocate the vector: move the routine out first.
      Routine r = std::move(run.routine);
      r.resume();
      routines_[i].routine = std::move(r);
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const Running& r) { return !r.owner || r.routine.done(); }),
                  routines_.end());
}

void startRoutine(Component& owner, Routine routine) { Engine::current().startRoutine(owner, std::move(routine)); }

void Component::invoke(std::string_view operation, float delay) {
  Engine::current().invoke(*this, operation, delay);
}

void Component::cancelInvoke() { Engine::current().cancelInvokes(*this); }

void Component::onFrame() {}
void Component::onLateFrame() {}
void Component::onPhysicsStep() {}

}  // namespace fb

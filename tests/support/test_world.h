// Small fixtures for engine and match tests: an engine with an in-memory store, scenes built
// from JSON text, and a component that writes down every call the engine makes on it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_types.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_loader.h"

namespace fb::test {

// Every hook call of every Recorder, as "name:hook", in call order.
std::vector<std::string>& journal();

class Recorder : public Component {
 public:
  int frames = 0, physicsSteps = 0, lateFrames = 0, marks = 0;
  float lastDelta = -1;
  std::string lastArg;
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onFrame() override;
  void onLateFrame() override { ++lateFrames; }
  void onPhysicsStep() override { ++physicsSteps; }
  void onContactStart(const Collision& c) override;
  void onContactStay(const Collision& c) override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Mark() {
    ++marks;
    note("Mark");
  }
  void Named(std::string s) { lastArg = s; }
  Routine Waits(float seconds);
  void note(const std::string& what);
};

void registerTestTypes();

class World : public ::testing::Test {
 protected:
  World();
  ~World() override;
  // Builds a scene from JSON text (an object with "objects"); fails the test on a load error.
  Scene& load(const std::string& json);
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  GameObject& obj(const std::string& path);
  template <class T>
  T& comp(const std::string& path) {
    T* c = obj(path).getComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  std::vector<std::string> logs;
  std::unique_ptr<Engine> engine;

 private:
  LogSink previous_;
};

}  // namespace fb::test

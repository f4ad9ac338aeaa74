// The cost of the runtime itself: one frame over a few hundred objects and components, and the
// preference store when a key is rewritten every frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game_types.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics_scene.h"

namespace fb {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void onFrame() override {
    angle += Engine::current().time.deltaTime * 90;
    transform().setLocalEulerAngles({0, angle, 0});
  }
  void onLateFrame() override {
    Vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, 0.1f * (angle > 180 ? 1.0f : 0.0f), p.z});
  }
};

void registerBenchTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerGameTypes();
  registerType<Spinner>("Spinner");
}

// n objects with a per-frame and a late component each, or with bodies a third of them are
// balls resting on a ground box instead.
void buildCrowd(Engine& e, int n, bool bodies) {
  Scene& s = e.newEmptyScene("Bench");
  const TypeInfo& spinner = *Registry::instance().find("Spinner");
  GameObject& ground = s.createObject("Ground");
  ground.transform.setLocalPosition({0, -0.5f, 0});
  s.addComponent<BoxCollider>(ground, "BoxCollider").size = {200, 1, 200};
  for (int i = 0; i < n; ++i) {
    GameObject& o = s.createObject("O" + std::to_string(i));
    o.transform.setLocalPosition({static_cast<float>(i % 20) * 2.0f, 0.3f, static_cast<float>(i / 20) * 2.0f});
    if (!bodies || i % 3 != 0) {
      s.addComponent(o, spinner);
    } else {
      s.addComponent(o, *Registry::instance().find("Rigidbody"));
      s.addComponent<SphereCollider>(o, "SphereCollider").radius = 0.25f;
    }
  }
  e.finishScene();
}

void BM_FrameOfObjects(benchmark::State& state) {
  registerBenchTypes();
  Engine e;
  buildCrowd(e, static_cast<int>(state.range(0)), state.range(1) != 0);
  for (int i = 0; i < 120; ++i) e.frame(1.0f / 60);  // let the bodies settle and sleep
  for (auto _ : state) e.frame(1.0f / 60);
  state.counters["objects"] = static_cast<double>(state.range(0));
}
// Second argument: whether a third of the objects are physics bodies.
BENCHMARK(BM_FrameOfObjects)->Args({300, 0})->Args({300, 1})->Args({600, 1})->Unit(benchmark::kMicrosecond);

void BM_PrefWriteEveryFrame(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / "fb_bench_prefs.json";
  std::filesystem::remove(path);
  FilePrefStore store(path.string());
  bool changing = state.range(0) != 0;
  int i = 0;
  for (auto _ : state) {
    // The same value every frame costs no disk work; a new value costs one atomic write.
    store.setInt("ScoreLocal", changing ? ++i : 3);
    store.flush();
  }
  state.counters["writes"] = store.writeCount();
  std::filesystem::remove(path);
}
BENCHMARK(BM_PrefWriteEveryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fb

BENCHMARK_MAIN();

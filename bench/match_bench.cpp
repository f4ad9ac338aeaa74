// Whole-match simulation speed: simulated seconds per wall-clock second on one core, and the
// frame's cost split between the physics world and the game's own logic.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "../tools/autopilot.h"
#include "match/core_game.h"
#include "game_types.h"
#include "platform/engine.h"
#include "platform/physics_scene.h"

namespace fb {
extern std::atomic<long> gAllocations;
namespace {

void BM_WholeMatch(benchmark::State& state) {
  registerGameTypes();
  double simulated = 0, wall = 0, physics = 0;
  long frames = 0, steadyFrames = 0, steadyAllocations = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    EngineConfig cfg;
    cfg.seed = seed++;
    Engine e(std::move(cfg));
    e.prefs().setString("Local", "Spain");
    e.prefs().setString("Visit", "Italy");
    e.prefs().setString("KindCompetition", "Friendly");
    e.prefs().setInt("TimeMatch", static_cast<int>(state.range(0)));
    if (!e.loadSceneNow("Football_Match")) {
      state.SkipWithError("no match scene");
      return;
    }
    e.scene()->physics().profile = true;
    Autopilot pilot;
    auto t0 = std::chrono::steady_clock::now();
    long n = 0;
    const long limit = static_cast<long>(state.range(0) * 60 * 1.5 / 0.02);
    long before = 0;
    while (n < limit && CoreGame::Instance && !CoreGame::Instance->end) {
      // The first seconds warm caches and pools up; from then on play should not allocate.
      if (n == 500) before = gAllocations.load();
      pilot.drive(e);
      e.frame(0.02f);
      ++n;
    }
    if (n > 500) {
      steadyAllocations += gAllocations.load() - before;
      steadyFrames += n - 500;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    physics += e.scene()->physics().worldSeconds;
    simulated += n * 0.02;
    frames += n;
  }
  state.counters["sim_per_wall"] = simulated / wall;
  state.counters["frame_us"] = wall / static_cast<double>(frames) * 1e6;
  state.counters["physics_us"] = physics / static_cast<double>(frames) * 1e6;
  state.counters["logic_us"] = (wall - physics) / static_cast<double>(frames) * 1e6;
  state.counters["allocs_per_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / steadyFrames : 0;
}
BENCHMARK(BM_WholeMatch)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace fb

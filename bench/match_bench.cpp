// Whole-match simulation speed on one core: simulated seconds per wall-clock second, the frame's
// cost split between Bullet's own step and everything else, and, in the same process, Bullet alone
// replaying the steps of a recorded match on a bare copy of the match's bodies (the scene's boxes
// and triggers, the capsules, the ball with continuous collision), so the two can be compared.
// "Bullet's step" (bullet_us, bullet_alone_us) is stepSimulation with the world's overrides inside
// it (the speed limit before the move, no look-ahead contacts); both are handed the same bodies,
// poses and velocities, kinematic ones included: the world takes every kinematic move before the
// step (counted with logic_us and logic_share), and hands a kinematic body's velocities over inside
// Bullet's step, before its solver, only where a dynamic body touches it (a few per step, counted
// with Bullet in the match; the replay's copies are handed theirs when recorded).
//
// Each iteration (six seeds) plays one seed three times: as it plays (nothing timed inside it: frame_us,
// sim_per_wall and the ratio), with Bullet's step timed (the split: two clock reads a frame more,
// counted as logic), and recorded, its steps then replayed by Bullet alone. So every match is set
// against Bullet stepping that very match's world, moments later, and a drift of the host's speed
// over the run touches both sides alike.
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

constexpr float kFrame = 0.02f;
// The first seconds warm caches and pools up; from then on play should not allocate.
constexpr long kWarmFrames = 500;

struct MatchRun {
  long frames = 0;
  double wall = 0, bullet = 0;
  long steadyFrames = 0, steadyAllocations = 0;
};

void setUpMatch(Engine& e, int minutes) {
  e.prefs().setString("Local", "Spain");
  e.prefs().setString("Visit", "Italy");
  e.prefs().setString("KindCompetition", "Friendly");
  e.prefs().setInt("TimeMatch", minutes);
}

// Plays one match with the autopilot; `profile` times Bullet's step inside it, `replay`, when
// given, records what Bullet is handed.
bool playMatch(uint64_t seed, int minutes, MatchRun& run, bool profile, std::unique_ptr<BulletReplay>* replay) {
  EngineConfig cfg;
  cfg.seed = seed;
  cfg.drawn = false;  // as football-sim plays it: nobody watches
  Engine e(std::move(cfg));
  setUpMatch(e, minutes);
  if (!e.loadSceneNow("Football_Match")) return false;
  PhysicsScene& physics = e.scene()->physics();
  // Only Bullet's step is timed: each clock read costs about 20-30 ns, and timing the physics
  // scene's step as well would add two a frame to what the figures count as our work.
  physics.world().setProfiling(profile);
  if (replay) *replay = std::make_unique<BulletReplay>(physics.world());
  Autopilot pilot;
  auto t0 = std::chrono::steady_clock::now();
  long n = 0;
  const long limit = static_cast<long>(minutes * 60 * 1.5 / kFrame);
  long before = 0;
  while (n < limit && CoreGame::Instance && !CoreGame::Instance->end) {
    if (n == kWarmFrames) before = gAllocations.load();
    pilot.drive(e);
    e.frame(kFrame);
    ++n;
  }
  run.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (n > kWarmFrames) {
    run.steadyAllocations += gAllocations.load() - before;
    run.steadyFrames += n - kWarmFrames;
  }
  if (replay) (*replay)->stopRecording();
  run.bullet += physics.world().bulletSeconds();
  run.frames += n;
  return true;
}

void BM_WholeMatch(benchmark::State& state) {
  registerGameTypes();
  const int minutes = static_cast<int>(state.range(0));
  MatchRun plain, split;
  double alone = 0, aloneSeconds = 0;
  long aloneSteps = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    MatchRun recorded;
    std::unique_ptr<BulletReplay> replay;
    if (!playMatch(seed, minutes, plain, false, nullptr) || !playMatch(seed, minutes, split, true, nullptr) ||
        !playMatch(seed, minutes, recorded, false, &replay)) {
      state.SkipWithError("no match scene");
      return;
    }
    ++seed;
    auto t0 = std::chrono::steady_clock::now();
    replay->replay();
    alone += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    aloneSeconds += replay->seconds();
    aloneSteps += replay->steps();
  }
  const double frames = static_cast<double>(plain.frames);
  const double simPerWall = frames * kFrame / plain.wall;
  const double aloneSimPerWall = aloneSeconds / alone;
  state.counters["sim_per_wall"] = simPerWall;
  state.counters["frame_us"] = plain.wall / frames * 1e6;
  const double splitFrames = static_cast<double>(split.frames);
  state.counters["logic_us"] = (split.wall - split.bullet) / splitFrames * 1e6;  // everything but Bullet's step
  state.counters["bullet_us"] = split.bullet / splitFrames * 1e6;  // Bullet's step inside the match
  state.counters["logic_share"] = (split.wall - split.bullet) / split.wall;
  state.counters["bullet_alone_us"] = alone / static_cast<double>(aloneSteps) * 1e6;
  state.counters["bullet_alone_sim_per_wall"] = aloneSimPerWall;
  state.counters["ratio"] = aloneSimPerWall / simPerWall;  // match cost over Bullet alone
  state.counters["allocs_per_frame"] =
      plain.steadyFrames ? static_cast<double>(plain.steadyAllocations) / static_cast<double>(plain.steadyFrames) : 0;
}
// Five runs of the six seeds, reported as their mean, median and spread: a busy host's bursts move
// one run, hardly the median.
BENCHMARK(BM_WholeMatch)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(6)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace fb

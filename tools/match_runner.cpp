/*
 * Plays matches on an engine without a window and turns what happens into a MatchReport. runMatch
 * loads the match scene, then repeats autopilot, engine frame and Observer, which compares each
 * frame with the one before and counts the changes. runMatches spreads runMatch over threads that
 * draw match indices from one shared counter and file each report under its index. The command
 * functions parse the options, play one match or many, print results to stdout and timing to
 * stderr, and return an exit code. Saved keys are written before the scene loads, and
 * Observer::finish runs after the last frame.
 */
#include "match_runner.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "autopilot.h"
#include "match/ball.h"
#include "match/core_game.h"
#include "game_types.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "match/scorer_time_hud.h"
#include "platform/log.h"

namespace fb {

namespace {

// The enclosure: boards at |x| 11 and the backs of the nets at |z| 21.2, with a margin.
constexpr float kHalfWidth = 11.5f, kHalfLength = 22.0f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Derives shots, passes, saves, possession and ball figures from outside the game by remembering
// the last frame's states, owner and toucher. Call watch once after the scene has loaded,
// afterFrame after every engine frame, and finish at the end. It writes straight into the report
// it was given, which must outlive it.
class Observer {
 public:
  explicit Observer(MatchReport& r) : r_(r) {}

  // Gathers the raw pointers once, so the watched objects have to stay alive for as long as
  // afterFrame is called. The starting state of each player is stored too, so a state already held
  // at kick-off does not count as a change.
  void watch(Scene& s) {
    std::vector<GameObject*> objs;
    for (const char* tag : {"PlayerTeam1", "OponentTeam", "GoalKeeper", "GoalKeeper_Opponent"})
      s.findAllWithTag(tag, objs);
    for (GameObject* o : objs) {
      bool home = o->tag == "PlayerTeam1" || o->tag == "GoalKeeper";
      if (Player* p = o->getComponent<Player>()) players_.push_back({p, home, p->state});
      if (GoalKeeper* k = o->getComponent<GoalKeeper>()) keepers_.push_back({k, home});
      bodies_.push_back(o);
    }
  }

  // Counts changes between two frames. The order matters: the save and touch tests need the
  // previous owner and toucher, so these are overwritten only after both tests.
  void afterFrame(CoreGame& core, Ball& ball) {
    ScorerTimeHUD* clock = core.scorerTime.get();
    // Without a clock a goal is filed under minute 0. The loops below add one record per goal, so
    // a score that jumps from 1 to 3 within a frame gives two records with the same minute.
    int minute = clock ? clock->minutes : 0;
    while (core.score_local > r_.homeGoals) r_.goals.push_back({minute, true}), ++r_.homeGoals;
    while (core.score_visiting > r_.awayGoals) r_.goals.push_back({minute, false}), ++r_.awayGoals;
    for (Tracked& t : players_) {
      // Only entering a state counts: a player who stays in SHOOTING for 20 frames adds one shot,
      // not 20.
      if (t.player->state != t.last) {
        if (t.player->state == Player_State::SHOOTING) ++(t.home ? r_.homeShots : r_.awayShots);
        if (t.player->state == Player_State::PASSING) ++(t.home ? r_.homePasses : r_.awayPasses);
        t.last = t.player->state;
      }
    }
    GameObject* owner = ball.owner.get();
    // A save is the moment the ball's owner becomes a keeper during play. Later frames with the
    // same owner add nothing, and a keeper in PASS_HAND is left out.
    if (owner != lastOwner_ && owner && core.state == InGameState::PLAYING)
      for (const TrackedKeeper& k : keepers_)
        if (&k.keeper->gameObject() == owner && k.keeper->state != GoalKeeper_State::PASS_HAND)
          ++(k.home ? r_.homeSaves : r_.awaySaves);
    // Possession is counted in frames and in every phase of the match, not only in play. A loose
    // ball counts for neither side.
    if (owner) {
      bool home = owner->tag == "PlayerTeam1" || owner->tag == "GoalKeeper";
      ++(home ? homeHeld_ : awayHeld_);
    }
    // The last comparison covers the frame in which a holder lets go: the owner is null by then
    // but differs from the frame before, so the untouched time starts a frame later.
    bool touched = owner || core.lastTouched.get() != lastTouched_ || owner != lastOwner_;
    lastOwner_ = owner;
    lastTouched_ = core.lastTouched.get();
    // A touch or any phase other than play sets the running time back to 0, so a stoppage never
    // joins two untouched stretches into one.
    if (core.state == InGameState::PLAYING && !touched) {
      untouched_ += kSimFrame;
      if (untouched_ > r_.longestUntouched) r_.longestUntouched = untouched_;
    } else {
      untouched_ = 0;
    }
    checkPositions(ball);
    if (core.state == InGameState::PLAYING) {
      float y = ball.transform().position().y;
      r_.ballHighest = std::max(r_.ballHighest, static_cast<double>(y));
      r_.playingSeconds += kSimFrame;
      if (y > 5) r_.ballAbove5m += kSimFrame;
    }
  }

  // Turns the frame counts into a share: 300 home frames and 100 away frames give 0.75. If nobody
  // ever held the ball, the sides split evenly at 0.5, which also avoids dividing 0 by 0.
  void finish() {
    long held = homeHeld_ + awayHeld_;
    r_.homePossession = held ? static_cast<double>(homeHeld_) / static_cast<double>(held) : 0.5;
  }

 private:
  struct Tracked {
    Player* player;
    bool home;
    Player_State last;
  };
  struct TrackedKeeper {
    GoalKeeper* keeper;
    bool home;
  };

  // Adds at most one per frame, however many bodies are off, so the figure is a number of frames.
  // It runs in every phase.
  void checkPositions(Ball& ball) {
    bool bad = false;
    for (GameObject* o : bodies_) bad |= !finite(o->transform.position());
    Vec3 b = ball.transform().position();
    // The finite test is needed beside the limits because each comparison with NaN is false, so a
    // NaN ball would pass them all.
    bad |= !finite(b) || std::fabs(b.x) > kHalfWidth || std::fabs(b.z) > kHalfLength || b.y < -0.5f || b.y > 30;
    if (bad) ++r_.badPositions;
  }

  MatchReport& r_;
  std::vector<Tracked> players_;
  std::vector<TrackedKeeper> keepers_;
  std::vector<GameObject*> bodies_;
  // Compared by address only and never dereferenced through these members.
  GameObject* lastOwner_ = nullptr;
  GameObject* lastTouched_ = nullptr;
  long homeHeld_ = 0, awayHeld_ = 0;
  double untouched_ = 0;
};

// Three decimals for the JSON output: 0.12345 becomes 0.123.
double round3(double v) { return std::round(v * 1000) / 1000; }

// Share of play with the ball high up: 30 s out of 240 s gives 0.125. A match that never reached
// the playing phase gives 0 instead of a division by zero.
double above5Share(double above, double playing) { return playing > 0 ? round3(above / playing) : 0; }

// Turns frame counts into shares of the sampled frames. With no samples every share is 0, so no
// NaN gets into the JSON.
nlohmann::json cameraJson(const CameraFigures& c) {
  nlohmann::json dist = nlohmann::json::array();
  for (long n : c.pitchShare) dist.push_back(c.frames ? round3(static_cast<double>(n) / static_cast<double>(c.frames)) : 0);
  auto share = [&](long n) { return c.frames ? round3(static_cast<double>(n) / static_cast<double>(c.frames)) : 0.0; };
  return {{"frames", c.frames},
          {"ballOnScreen", share(c.ballOnScreen)},
          {"ballUnderHud", share(c.ballUnderHud)},
          {"pitchAtLeast35", share(c.pitchAtLeast35)},
          {"pitchShareMean", c.frames ? round3(c.pitchShareSum / static_cast<double>(c.frames)) : 0},
          {"pitchShareByTenths", dist},
          {"cameraInStands", share(c.cameraInStands)}};
}

// Keeps the best score per board like the headless one, without a log line per report.
class QuietLeaderboard : public Leaderboard {
 public:
  void reportScore(const std::string& boardId, int score) override {
    // The first report for a board is stored as it is, even if negative; after that only a higher
    // score replaces it, so 5 followed by 3 stays 5.
    auto [it, inserted] = best_.try_emplace(boardId, score);
    if (!inserted) it->second = std::max(it->second, score);
  }
  int best(const std::string& boardId) const override {
    // Looks up with find because operator[] would add an entry, which a const method cannot do.
    auto it = best_.find(boardId);
    return it == best_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, int> best_;
};

// Prints percentages with whatever number format the stream has; printReport sets one decimal
// before calling it.
void printCamera(const CameraFigures& c, std::ostream& out) {
  auto pct = [&](long n) { return c.frames ? 100.0 * static_cast<double>(n) / static_cast<double>(c.frames) : 0.0; };
  out << "camera: ball on screen " << pct(c.ballOnScreen) << "% of " << c.frames << " playing frames (under the HUD "
      << pct(c.ballUnderHud) << "%), pitch >= 35% of the picture in " << pct(c.pitchAtLeast35)
      << "%, camera over the stands in " << pct(c.cameraInStands) << "%\n";
  out << "camera: pitch share of the picture by tenths:";
  for (long n : c.pitchShare) out << " " << pct(n);
  out << "\n";
}

}  // namespace

// Plays one match on an engine of its own from the seed and options given, and returns the report.
// It stops at full time, when the game object is gone, or at the frame limit; the last two count
// as stalled.
MatchReport runMatch(const MatchOptions& o) {
  registerGameTypes();
  MatchReport r;
  EngineConfig cfg;
  cfg.seed = o.seed;
  cfg.drawn = false;  // nobody watches a simulated match
  if (!o.logScores) {
    cfg.services = std::make_unique<Services>(Services::makeHeadless());
    cfg.services->leaderboard = std::make_unique<QuietLeaderboard>();
  }
  Engine engine(std::move(cfg));
  // The match set-up travels through saved keys, so they have to be in place before the scene is
  // loaded below.
  PrefStore& prefs = engine.prefs();
  prefs.setString("Local", o.home);
  prefs.setString("Visit", o.away);
  prefs.setString("KindCompetition", "Friendly");
  prefs.setString("LevelOfDifficulty", o.difficulty);
  prefs.setInt("TimeMatch", o.timeMatch);
  if (!engine.loadSceneNow("Football_Match")) {
    r.loaded = false;
    return r;
  }
  Observer watch(r);
  watch.watch(*engine.scene());
  CameraStats cameraStats;
  if (o.cameraStats) cameraStats.watch(*engine.scene());
  Autopilot pilot;
  // Full time comes after 91/90 of the configured real time; past 1.5 times that the match stalled.
  const long maxFrames = static_cast<long>(o.timeMatch * 60 * 1.5 / kSimFrame) + 500;
  // Declared outside the loop because the number of frames really played gives the simulated time.
  // With the default 5 minutes the limit is 450 simulated seconds plus 500 frames.
  long frame = 0;
  for (; frame < maxFrames; ++frame) {
    CoreGame* core = CoreGame::Instance.get();
    if (!core || core->end) break;
    // Input comes before the frame that is to react to it; the observer then sees the result of
    // that same frame.
    if (o.autopilot) pilot.drive(engine);
    engine.frame(kSimFrame);
    // Fetched again because the frame just played may have changed or removed the instance read
    // before it.
    if (CoreGame* c = CoreGame::Instance.get())
      if (Ball* ball = c->Ball.get()) {
        watch.afterFrame(*c, *ball);
        if (o.cameraStats && c->state == InGameState::PLAYING) cameraStats.sample(ball->transform().position());
      }
  }
  r.camera = cameraStats.figures();
  watch.finish();
  r.simulatedSeconds = frame * static_cast<double>(kSimFrame);
  CoreGame* core = CoreGame::Instance.get();
  // Read after the loop, so it tells a match that ended from one that ran into the frame limit or
  // lost its game object.
  r.stalled = !core || !core->end;
  return r;
}

std::vector<MatchReport> runMatches(const MatchOptions& options, int matches, int jobs, const BatchProgress& progress) {
  // The type registry is shared by every thread and only read once it is filled.
  registerGameTypes();
  // Every slot exists before a thread starts, so the vector never grows while workers store into
  // it. A negative count gives an empty result.
  std::vector<MatchReport> reports(static_cast<size_t>(std::max(matches, 0)));
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable allDone;
  int done = 0;
  double simulated = 0;
  // Run by each worker until the indices run out. Since next++ hands out the old value atomically,
  // no index goes to two threads, and a thread with short matches simply takes more of them.
  auto work = [&] {
    std::vector<std::string> lines;
    // The sink writes to this worker's own vector without a lock, which relies on setLogSink
    // acting for the calling thread alone.
    LogSink previous = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    for (int i = next++; i < matches; i = next++) {
      MatchOptions o = options;
      // The seed depends on the index and not on the thread: with a first seed of 7, match 3 has
      // seed 10 whichever worker plays it.
      o.seed = options.seed + static_cast<uint64_t>(i);
      MatchReport r = runMatch(o);
      r.log = std::move(lines);
      // A moved-from vector has an unspecified content; clearing it makes the next match start
      // with an empty log.
      lines.clear();
      // The match itself runs without the lock. It is held only for the shared totals and the
      // storing, so progress reads a matching pair of count and seconds.
      std::lock_guard<std::mutex> lock(mutex);
      simulated += r.simulatedSeconds;
      reports[static_cast<size_t>(i)] = std::move(r);  // each index is written by one thread only
      if (++done == matches) allDone.notify_all();
    }
    // The sink holds a reference to `lines`, which ends with this call, so the previous one has to
    // be put back, above all when work() runs on the calling thread.
    setLogSink(std::move(previous));
  };
  std::vector<std::thread> threads;
  // More threads than matches would find nothing to do: 8 jobs for 3 matches start 3 threads.
  for (int j = 0; j < std::min(jobs, matches); ++j) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error& e) {
      // A failed start loses no match, because the threads already running draw from the same
      // counter until it is used up.
      logLine("batch: could not start thread %d of %d (%s); going on with %zu", j + 1, jobs, e.what(),
              threads.size());
      break;
    }
  }
  // With no thread at all, the calling thread plays everything itself, and progress is not
  // reported.
  if (threads.empty()) {
    work();
  } else {
    std::unique_lock<std::mutex> lock(mutex);
    int shown = -1;
    while (done < matches) {
      // Wakes every 250 ms for progress, or at once when the last match is done. The mutex is
      // released while waiting, so workers can store their reports.
      allDone.wait_for(lock, std::chrono::milliseconds(250), [&] { return done == matches; });
      // Skips a call that would show nothing new, and the final count too, since the caller learns
      // of the end by the return.
      if (done == shown || done == 0 || done == matches || !progress) continue;
      shown = done;
      // Copied under the lock and reported without it, so a slow callback does not hold up the
      // workers.
      int d = done;
      double s = simulated;
      lock.unlock();
      progress(d, s);
      lock.lock();
    }
  }
  // Workers still restore their log sinks after the last count and use this function's locals by
  // reference, so it must not return before they have ended.
  for (std::thread& t : threads) t.join();
  return reports;
}

// Writes one line of compact JSON, or several lines of text. The JSON form returns early, so the
// camera and trouble lines below belong to the text form only.
void printReport(const MatchReport& r, const MatchOptions& o, bool json, std::ostream& out) {
  if (json) {
    nlohmann::json goals = nlohmann::json::array();
    for (const GoalRecord& g : r.goals) goals.push_back({{"minute", g.minute}, {"side", g.home ? "home" : "away"}});
    nlohmann::json j = {{"home", o.home},
                        {"away", o.away},
                        {"seed", o.seed},
                        {"score", {r.homeGoals, r.awayGoals}},
                        {"goals", goals},
                        {"shots", {r.homeShots, r.awayShots}},
                        {"saves", {r.homeSaves, r.awaySaves}},
                        {"passes", {r.homePasses, r.awayPasses}},
                        {"possession", std::round(r.homePossession * 1000) / 1000},
                        {"simulatedSeconds", r.simulatedSeconds},
                        {"longestUntouched", std::round(r.longestUntouched * 100) / 100},
                        {"ballHighest", std::round(r.ballHighest * 100) / 100},
                        {"ballAbove5m", above5Share(r.ballAbove5m, r.playingSeconds)},
                        {"badPositions", r.badPositions},
                        {"stalled", r.stalled}};
    if (o.cameraStats) j["camera"] = cameraJson(r.camera);
    out << j.dump() << '\n';
    return;
  }
  out << o.home << " " << r.homeGoals << " - " << r.awayGoals << " " << o.away << "\n";
  for (const GoalRecord& g : r.goals) out << "  " << g.minute << "'  " << (g.home ? o.home : o.away) << "\n";
  // These settings stay on the stream after the call; the camera percentages rely on them.
  out << std::fixed << std::setprecision(1);
  out << "shots " << r.homeShots << " - " << r.awayShots << ", saves " << r.homeSaves << " - " << r.awaySaves
      << ", passes " << r.homePasses << " - " << r.awayPasses << "\n";
  out << "possession " << r.homePossession * 100 << "% - " << (1 - r.homePossession) * 100 << "%\n";
  out << "simulated " << r.simulatedSeconds << " s, longest untouched " << r.longestUntouched << " s\n";
  out << "ball highest " << r.ballHighest << " m, above 5 m in " << 100 * above5Share(r.ballAbove5m, r.playingSeconds)
      << "% of play\n";
  if (o.cameraStats) printCamera(r.camera, out);
  if (r.badPositions) out << "bad positions in " << r.badPositions << " frames\n";
  if (r.stalled) out << "the match never reached full time\n";
}

namespace {

// A match of an hour of real time is already far past anything the game offers.
constexpr long kMaxTimeMatch = 60;
// Like the other limits it fits an int, so the cast in wholeFromOne cannot lose digits.
constexpr long kMaxMatches = 100000;

constexpr long kMaxJobs = 1024;

// The whole text as a number from 1 to max into `out`; false, `out` untouched, otherwise.
bool wholeFromOne(const char* v, long max, int& out) {
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // "12x" leaves text at `end`, an empty text gives 0, and a number too large for a long comes
  // back as the largest long, above `max`; all three are refused.
  if (*end || n < 1 || n > max) return false;
  out = static_cast<int>(n);
  return true;
}

struct BatchSize {
  int matches = 10;
  int jobs = 0;  // 0: one per core
};

// Reads options from index `from` on and stops at the first bad one with a message and false.
// Options before it have already been applied, so the caller must not use `o` after a failure.
bool parseOptions(int argc, char** argv, int from, MatchOptions& o, bool& json, BatchSize& batch, std::ostream& err) {
  for (int i = from; i < argc; ++i) {
    std::string a = argv[i];
    // Moves `i` on to the value, so the loop's own step then lands on the next option.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--json") {
      json = true;
      continue;
    }
    if (a == "--no-autopilot") {
      o.autopilot = false;
      continue;
    }
    if (a == "--camera-stats") {
      o.cameraStats = true;
      continue;
    }
    // Checked before a value is taken, so a mistyped last option is called unknown and not short
    // of a value. A new option with a value needs both an entry here and a branch below; with the
    // entry alone it would be accepted without effect.
    if (a != "--home" && a != "--away" && a != "--seed" && a != "--difficulty" && a != "--time-match" &&
        a != "--matches" && a != "--jobs") {
      err << "unknown option " << a << "\n";
      return false;
    }
    if (!(v = value())) {
      err << "missing value after " << a << "\n";
      return false;
    }
    // Set by --seed alone; the other numbers are checked in full by wholeFromOne.
    char* end = nullptr;
    if (a == "--home") {
      o.home = v;
    } else if (a == "--away") {
      o.away = v;
    } else if (a == "--seed") {
      // strtoull would take "-1" as the largest seed.
      if (*v < '0' || *v > '9') {
        err << "--seed needs a whole number from 0\n";
        return false;
      }
      // strtoull sets errno on failure but does not reset it on success, so an older ERANGE would
      // make a good seed look too large.
      errno = 0;
      o.seed = std::strtoull(v, &end, 10);
      if (errno == ERANGE) {
        err << "--seed is too large\n";
        return false;
      }
    } else if (a == "--difficulty") {
      o.difficulty = v;
      if (o.difficulty != "Easy" && o.difficulty != "Medium" && o.difficulty != "Hard") {
        err << "--difficulty is Easy, Medium or Hard\n";
        return false;
      }
    } else if (a == "--time-match") {
      if (!wholeFromOne(v, kMaxTimeMatch, o.timeMatch)) {
        err << "--time-match needs whole minutes from 1 to " << kMaxTimeMatch << "\n";
        return false;
      }
    } else if (a == "--matches") {
      if (!wholeFromOne(v, kMaxMatches, batch.matches)) {
        err << "--matches needs a whole number from 1 to " << kMaxMatches << "\n";
        return false;
      }
    } else if (a == "--jobs") {
      if (!wholeFromOne(v, kMaxJobs, batch.jobs)) {
        err << "--jobs needs a whole number from 1 to " << kMaxJobs << "\n";
        return false;
      }
    }
    // Catches digits followed by other text, such as a seed of "12x".
    if (end && *end) {
      err << a << " needs a whole number\n";
      return false;
    }
  }
  return true;
}

}  // namespace

// Exit code 2 is a bad command line, 1 a scene that did not load, a stalled match or bad
// positions, and 0 a match played to the end.
int matchCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  MatchOptions o;
  bool json = false;
  BatchSize unused;
  if (!parseOptions(argc, argv, 2, o, json, unused, err)) return 2;
  auto t0 = std::chrono::steady_clock::now();
  MatchReport r = runMatch(o);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!r.loaded) {
    err << "the match scene could not be loaded\n";
    return 1;
  }
  printReport(r, o, json, out);
  // Wall time varies between runs, so it goes to stderr and stdout stays byte-identical.
  err << "wall time " << std::fixed << std::setprecision(3) << wall << " s ("
      << std::setprecision(0) << r.simulatedSeconds / std::max(wall, 1e-9) << "x real time)\n";
  return r.stalled || r.badPositions ? 1 : 0;
}

// Plays the matches, adds the reports up and prints one JSON summary; --json only makes it
// compact. The exit code is 2 for a bad command line and 1 if a match stalled or had bad
// positions.
int batchCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  MatchOptions o;
  bool json = false;
  BatchSize batch;
  if (!parseOptions(argc, argv, 2, o, json, batch, err)) return 2;
  const int matches = batch.matches;
  // hardware_concurrency may return 0 when the number of cores is unknown, hence at least 1.
  int jobs = batch.jobs ? batch.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min(jobs, matches);
  o.logScores = false;
  // Progress and speed go to stderr, on one line rewritten in place; stdout is the same for any jobs.
  auto t0 = std::chrono::steady_clock::now();
  auto seconds = [&t0] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  // The tiny lower bound keeps a wall time of 0 from dividing by zero.
  auto ratio = [](double simulated, double wall) { return simulated / std::max(wall, 1e-9); };
  err << std::fixed << std::setprecision(0);
  // runMatches calls this on the present thread, so `err` needs no lock of its own. The spaces at
  // the end of the line cover leftovers of a longer one.
  std::vector<MatchReport> reports = runMatches(o, matches, jobs, [&](int done, double simulated) {
    err << "\r" << done << "/" << matches << " matches, " << ratio(simulated, seconds()) << "x real time  " << std::flush;
  });
  double wall = seconds();
  std::map<int, int> goalsPerMatch;
  int draws = 0, homeWins = 0, awayWins = 0, stalls = 0, bad = 0, homeGoals = 0, awayGoals = 0;
  int shots = 0, saves = 0, passes = 0;
  double longest = 0, simulated = 0, highest = 0, above5 = 0, playing = 0;
  CameraFigures camera;
  const uint64_t first = o.seed;
  // Summed in match order: the same floating-point sums whatever thread played which match.
  for (const MatchReport& r : reports) {
    goalsPerMatch[r.homeGoals + r.awayGoals]++;
    draws += r.homeGoals == r.awayGoals;
    homeWins += r.homeGoals > r.awayGoals;
    awayWins += r.homeGoals < r.awayGoals;
    homeGoals += r.homeGoals;
    awayGoals += r.awayGoals;
    shots += r.homeShots + r.awayShots;
    saves += r.homeSaves + r.awaySaves;
    passes += r.homePasses + r.awayPasses;
    stalls += r.stalled;
    // Counts matches with at least one bad frame, not the frames.
    bad += r.badPositions > 0;
    longest = std::max(longest, r.longestUntouched);
    simulated += r.simulatedSeconds;
    highest = std::max(highest, r.ballHighest);
    above5 += r.ballAbove5m;
    playing += r.playingSeconds;
    camera.add(r.camera);
  }
  nlohmann::json dist = nlohmann::json::object();
  // JSON keys are text and sort as text, so "10" comes before "2" in the output.
  for (auto [g, n] : goalsPerMatch) dist[std::to_string(g)] = n;
  // The share above 5 m divides total by total: 10 s of 200 and 30 s of 300 give 40 / 500 = 0.08,
  // so longer play weighs more. The draw share multiplies by 1000.0 first to avoid integer
  // division, and `matches` is at least 1 by the option check.
  nlohmann::json j = {{"matches", matches},
                      {"firstSeed", first},
                      {"homeWins", homeWins},
                      {"draws", draws},
                      {"awayWins", awayWins},
                      {"drawShare", std::round(1000.0 * draws / matches) / 1000},
                      {"goals", {homeGoals, awayGoals}},
                      {"goalsPerMatch", dist},
                      {"shots", shots},
                      {"saves", saves},
                      {"passes", passes},
                      {"longestUntouched", std::round(longest * 100) / 100},
                      {"stalled", stalls},
                      {"matchesWithBadPositions", bad},
                      {"ballHighest", std::round(highest * 100) / 100},
                      {"ballAbove5m", above5Share(above5, playing)},
                      {"simulatedSeconds", simulated}};
  if (o.cameraStats) j["camera"] = cameraJson(camera);
  out << (json ? j.dump() : j.dump(2)) << '\n';
  err << "\r" << matches << "/" << matches << " matches on " << jobs << (jobs == 1 ? " thread" : " threads")
      << ", wall time " << std::setprecision(2) << wall << " s, " << std::setprecision(0) << ratio(simulated, wall)
      << "x real time\n";
  // Printed only now and in match order, so lines of matches played side by side do not mix. The
  // seed in front is the one to give to the match command to replay it.
  for (size_t i = 0; i < reports.size(); ++i)
    for (const std::string& line : reports[i].log) err << "seed " << first + i << ": " << line << "\n";
  return stalls || bad ? 1 : 0;
}

}  // namespace fb

/*
 * Plays one training task from start to finish without a display. The command parses its options,
 * then runs a loop that alternates one pilot decision with one engine frame until a result panel
 * shows, the core game goes away or the time is up. The pilot reads positions and ball ownership
 * from the scene but acts through input axes, keys and button clicks. It carries its progress from
 * frame to frame in its own counters, so a run needs a fresh pilot and one drive call before each
 * frame.
 */
#include "training_runner.h"

#include "autopilot.h"

#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "game_types.h"
#include "match/ball.h"
#include "match/core_game.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progression/training_mode.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

constexpr int kAimFrames = 12;
constexpr int kReadingFrames = 50;

// Where the pilot runs with the ball: the gaps of the cone rows of task 3, the keeper's blind
// side in task 5, then the goal.
struct Point {
  float x, z;
};
// Every route needs at least one point, since drive indexes it and calls back() unchecked. The
// vectors are static, so the returned reference stays valid between calls.
const std::vector<Point>& route(int level) {
  static const std::vector<Point> straight = {{0, 21}};
  static const std::vector<Point> cones = {{-5, -3.5f}, {-5, -0.5f}, {5, 2.5f}, {5, 5.5f},
                                           {-4, 8.5f},  {-4, 11.5f}, {0, 21}};
  static const std::vector<Point> keeper = {{-3.5f, 13.5f}};
  return level == 3 ? cones : level == 5 ? keeper : straight;
}

// A panel that is missing counts as not shown.
bool shown(const Ref<GameObject>& o) { return o.get() && o->activeInHierarchy(); }

}  // namespace

// Takes a ground direction, not a target position. It writes to the same input source that drive
// zeroes, so it has to come after that reset.
void TrainingPilot::steer(Engine& e, float dx, float dz) {
  Vec2 stick = stickAlong(Vec3(dx, 0, dz));
  e.input.setAxis("Horizontal", stick.x, InputSource::Keyboard);
  e.input.setAxis("Vertical", stick.y, InputSource::Keyboard);
}

void TrainingPilot::drive(Engine& e) {
  ++frame_;
  if (Training_Mode_Controller* t = Training_Mode_Controller::instance.get())
    if (GameObject* panel = t->Objective_Panel.get(); panel && panel->activeInHierarchy()) {
      // Read the objective for a second, then press OK.
      if (++reading_ >= kReadingFrames)
        if (GameObject* ok = panel->transform.find("Box/Ok") ? &panel->transform.find("Box/Ok")->gameObject() : nullptr)
          if (UIButton* b = ok->getComponent<UIButton>()) b->click();
      return;
    }
  Input& in = e.input;
  // Input persists between frames, so the pass key and stick are cleared first and set again below
  // only if wanted. The shoot key is left out because its press spans many frames.
  in.setKey("z", false);
  in.setAxis("Horizontal", 0, InputSource::Keyboard);
  in.setAxis("Vertical", 0, InputSource::Keyboard);
  CoreGame* core = CoreGame::Instance.get();
  Ball* ball = core ? core->Ball.get() : nullptr;
  GameObject* me = ball ? ball->inputPlayer.get() : nullptr;
  if (!ball || !me) return;
  bool holding = ball->owner.get() == me;
  Vec3 pos = me->transform.position();
  if (level_ == 2) {
    // A press every second until the pass is away.
    if (holding && frame_ % 50 == 0) in.setKey("z", true);
    return;
  }
  // Calls 1 to 16 hold the key down; call 17 releases it and resets the count, so the next call
  // starts a new press.
  auto shoot = [&] {
    // Hold for about a third of a second, then let go.
    bool down = ++hold_ <= 16;
    in.setKey("x", down);
    if (!down) hold_ = 0;
  };
  if (level_ == 4) {
    // A started press carries on after the ball has gone, otherwise the key would never be
    // released.
    if (holding || hold_ > 0) shoot();
    return;
  }
  if (!holding) {
    Vec3 b = ball->transform().position();
    // Within 0.3 of the ball the stick stays at the zero set above.
    if (glm::length(Vec3(b.x - pos.x, 0, b.z - pos.z)) > 0.3f) steer(e, b.x - pos.x, b.z - pos.z);
    if (hold_ > 0) shoot();
    return;
  }
  const std::vector<Point>& r = route(level_);
  // Skips points already within 0.8 but never passes the last one, so the index stays valid.
  while (waypoint_ + 1 < r.size() && glm::length(Vec3(r[waypoint_].x - pos.x, 0, r[waypoint_].z - pos.z)) < 0.8f)
    ++waypoint_;
  Point to = r[waypoint_];
  // The level 5 route has a single point, so aiming starts once z passes 13.5 - 0.8 = 12.7. A
  // nonzero aim_ then keeps this branch chosen while the ball is held, even if the player drifts
  // back.
  if (level_ == 5 && (waypoint_ + 1 >= r.size()) && (aim_ > 0 || pos.z > r.back().z - 0.8f)) {
    // At the end of the run: turn to the far post, then shoot.
    steer(e, 1.1f - pos.x, 20.0f - pos.z);
    // Twelve frames only turn the player; the shoot key goes down on the thirteenth.
    if (++aim_ > kAimFrames) shoot();
    return;
  }
  steer(e, to.x - pos.x, to.z - pos.z);
}

TrainingReport runTraining(const TrainingOptions& o) {
  registerGameTypes();
  TrainingReport r;
  EngineConfig cfg;
  cfg.seed = o.seed;
  Engine engine(std::move(cfg));
  // This state is global and stays set after the run. It is filled in before the load so that the
  // scene starts with the chosen level.
  RunState::is_Training_Mode = true;
  RunState::Selected_Level_No = o.level;
  if (!engine.loadSceneNow("Training_Gameplay")) {
    r.loaded = false;
    return r;
  }
  engine.frame(kSimFrame);
  GameObject* ok = engine.scene()->find("Canvas/Objective/Box/Ok");
  UIButton* button = ok ? ok->getComponent<UIButton>() : nullptr;
  if (!button || !button->click()) {
    r.loaded = false;
    return r;
  }
  TrainingPilot pilot(o.level);
  // At 0.02 s a frame, the default 60 s allows 3000 frames.
  const long maxFrames = static_cast<long>(o.maxSeconds / kSimFrame);
  for (long frame = 0; frame < maxFrames; ++frame) {
    pilot.drive(engine);
    engine.frame(kSimFrame);
    CoreGame* core = CoreGame::Instance.get();
    if (!core) break;
    // The frame just run is counted, so a panel seen after the first pass gives one frame's time,
    // not zero.
    r.seconds = (frame + 1) * static_cast<double>(kSimFrame);
    r.won = shown(core->completepanel);
    r.failed = shown(core->Level_failed_Screen);
    if (r.won || r.failed) break;
  }
  return r;
}

int trainingCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  TrainingOptions o;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--level" || a == "--seed") && i + 1 < argc) {
      const char* v = argv[++i];
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      // strtol alone would accept a sign or leading spaces; the first-character test refuses those
      // and an empty value, and *end refuses trailing text such as "3x".
      if (*v < '0' || *v > '9' || *end) {
        err << a << " needs a whole number\n";
        return 2;
      }
      if (a == "--level") {
        if (n < 1 || n > 5) {
          err << "--level is a task from 1 to 5\n";
          return 2;
        }
        o.level = static_cast<int>(n);
      } else {
        o.seed = static_cast<uint64_t>(n);
      }
      continue;
    }
    err << "unknown option " << a << "\n";
    return 2;
  }
  TrainingReport r = runTraining(o);
  if (!r.loaded) {
    err << "the training scene could not be loaded\n";
    return 1;
  }
  const char* result = r.won ? "won" : r.failed ? "failed" : "unfinished";
  out << "training level " << o.level << ": " << result << " in " << std::fixed << std::setprecision(2) << r.seconds
      << " s\n";
  // A failed or unfinished task exits with 1, like a scene that did not load; 2 is kept for bad
  // arguments.
  return r.won ? 0 : 1;
}

}  // namespace fb

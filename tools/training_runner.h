// One training task headless: the objective confirmed with its OK button, the task played by a
// pilot that uses only the controls the task opens (stick, pass and shoot keys), and the end
// read off the panels.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace fb {

class Engine;

struct TrainingOptions {
  int level = 1;
  uint64_t seed = 1;
  double maxSeconds = 60;  // of game time after OK
};

struct TrainingReport {
  bool loaded = true;
  bool won = false, failed = false;
  double seconds = 0;  // game time from OK to the panel
};

// Plays a task the way a person would, through the input only.
class TrainingPilot {
 public:
  explicit TrainingPilot(int level) : level_(level) {}
  void drive(Engine& e);

 private:
  void steer(Engine& e, float dx, float dz);
  int level_;
  int frame_ = 0;
  int hold_ = 0;  // frames the shoot key has been held
  size_t waypoint_ = 0;
  int aim_ = 0;
  int reading_ = 0;  // frames the objective has been up       // frames spent turning to the target before the shot
};

TrainingReport runTraining(const TrainingOptions& options);
// football-sim training --level N [--seed N]; returns the process exit code.
int trainingCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace fb

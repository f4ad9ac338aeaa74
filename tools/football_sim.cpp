// The headless runner: the game's own code with no window, for tests, demos and balancing.
//   football-sim scenario FILE
#include <cstring>
#include <iostream>
#include <string>

#include "match_runner.h"
#include "scenario_runner.h"
#include "training_runner.h"

namespace {

// Returns 2, the exit code for a bad command line, so that a caller can print the help and leave
// in one statement. The text goes to stderr, which keeps stdout for results.
int usage() {
  std::cerr << "usage:\n"
               "  football-sim scenario FILE    run a scenario file (format: docs/scenario-format.md)\n"
               "  football-sim match [--home TEAM] [--away TEAM] [--seed N] [--difficulty Easy|Medium|Hard]\n"
               "                     [--time-match MINUTES] [--json]\n"
               "  football-sim batch --matches N [--jobs N] [--seed N] [same options as match]\n"
               "  football-sim training --level 1..5 [--seed N]   play one training task with the autopilot\n";
  return 2;
}

}  // namespace

// Picks the runner by the first word and passes on its exit code. The whole argv goes along, so
// matchCommand and batchCommand start reading options at index 2.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "scenario") {
    if (argc != 3) return usage();
    return fb::runScenarioFile(argv[2], std::cout, std::cerr);
  }
  if (cmd == "match") return fb::matchCommand(argc, argv, std::cout, std::cerr);
  if (cmd == "training") return fb::trainingCommand(argc, argv, std::cout, std::cerr);
  if (cmd == "batch") return fb::batchCommand(argc, argv, std::cout, std::cerr);
  // Help that was asked for is no error: the 2 from usage() is dropped.
  if (cmd == "--help" || cmd == "-h") {
    usage();
    return 0;
  }
  std::cerr << "football-sim: unknown command \"" << cmd << "\"\n";
  return usage();
}

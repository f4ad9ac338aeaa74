// Runs a scenario file against the headless engine: saved keys, run state and seed before the
// start, then steps that advance time, drive the virtual inputs, click buttons, call operations,
// set fields, answer rewarded ads and probe values. Each probe prints one JSON line.
#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace fb {

struct ScenarioError {
  std::string message;  // empty: no error
};

// More frames than any scenario needs (55 hours of play at 0.02 s), so a slip of the pen such
// as "seconds": 1e12 is refused instead of running for ever.
inline constexpr long kScenarioMaxFrames = 10'000'000;

// Returns 0 on success, 2 for a bad scenario (the message, naming the step, goes to `err`).
// A step that would take the run past `maxFrames` frames in all is refused before it runs.
int runScenario(const nlohmann::json& scenario, std::ostream& out, std::ostream& err,
                long maxFrames = kScenarioMaxFrames);
int runScenarioFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace fb

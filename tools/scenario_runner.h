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

// Returns 0 on success, 2 for a bad scenario (the message, naming the step, goes to `err`).
int runScenario(const nlohmann::json& scenario, std::ostream& out, std::ostream& err);
int runScenarioFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace fb

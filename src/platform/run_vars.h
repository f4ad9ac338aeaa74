// Named variables that outlive scene changes (the run state), reachable by name for the headless
// runner's set-up and probes. The names are registered once per process; each is reached through
// a function returning the calling thread's variable, so engines on several threads keep their own.
#pragma once

#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace fb {

class RunVars {
 public:
  static RunVars& instance();
  using BoolVar = bool& (*)();
  using IntVar = int& (*)();
  void add(const std::string& name, BoolVar v) { vars_[name] = v; }
  void add(const std::string& name, IntVar v) { vars_[name] = v; }
  bool has(const std::string& name) const { return vars_.count(name) != 0; }
  nlohmann::json get(const std::string& name) const;
  // Empty on success, else what is wrong.
  std::string set(const std::string& name, const nlohmann::json& value);

 private:
  std::map<std::string, std::variant<BoolVar, IntVar>> vars_;
};

}  // namespace fb

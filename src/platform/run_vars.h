// Named process-wide variables that outlive scene changes (the run state), reachable by name
// for the headless runner's set-up and probes.
#pragma once

#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace fb {

class RunVars {
 public:
  static RunVars& instance();
  void add(const std::string& name, bool* v) { vars_[name] = v; }
  void add(const std::string& name, int* v) { vars_[name] = v; }
  bool has(const std::string& name) const { return vars_.count(name) != 0; }
  nlohmann::json get(const std::string& name) const;
  // Empty on success, else what is wrong.
  std::string set(const std::string& name, const nlohmann::json& value);

 private:
  std::map<std::string, std::variant<bool*, int*>> vars_;
};

}  // namespace fb

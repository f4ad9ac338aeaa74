/*
 * Reads and writes the registered variables as JSON, picking bool or int by the accessor type the
 * variant holds.
 */
#include "platform/run_vars.h"

namespace fb {

RunVars& RunVars::instance() {
  static RunVars r;
  return r;
}

nlohmann::json RunVars::get(const std::string& name) const {
  auto it = vars_.find(name);
  // Becomes JSON null, which tells an unknown name apart from false or 0.
  if (it == vars_.end()) return nullptr;
  if (auto* b = std::get_if<BoolVar>(&it->second)) return (*b)();
  return std::get<IntVar>(it->second)();
}

std::string RunVars::set(const std::string& name, const nlohmann::json& value) {
  auto it = vars_.find(name);
  if (it == vars_.end()) return "no run-state value \"" + name + "\"";
  if (auto* b = std::get_if<BoolVar>(&it->second)) {
    if (!value.is_boolean()) return name + " is true or false";
    (*b)() = value.get<bool>();
  } else {
    // Tests how the number is stored: 3 passes, 3.0 is refused.
    if (!value.is_number_integer()) return name + " is a whole number";
    std::get<IntVar>(it->second)() = value.get<int>();
  }
  return {};
}

}  // namespace fb

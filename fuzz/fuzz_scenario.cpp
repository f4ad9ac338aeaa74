// Scenario files: any text is run or refused with exit code 2 and a message, within a budget of
// frames so that one input stays cheap (a scenario asking for more is refused before it runs).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/json_text.h"
#include "scenario_runner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fb::fuzz::silenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr long kFrameBudget = 60;
  std::string why;
  nlohmann::json doc = fb::parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (doc.is_discarded()) return 0;
  std::ostringstream out, err;
  int code = fb::runScenario(doc, out, err, kFrameBudget);
  if (code != 0 && code != 2) fb::fuzz::broken("a scenario ended with a code other than 0 or 2");
  if (code == 2 && err.str().empty()) fb::fuzz::broken("a refused scenario said nothing");
  return 0;
}

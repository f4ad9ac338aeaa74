/*
 * Parses JSON text after a scan has shown its nesting to be within kMaxJsonDepth, and reports
 * failure as a discarded value plus a message in error, which stays untouched on success.
 */
#include "platform/json_text.h"

namespace fb {

// Matching of brackets is left to the parser. The scan stops at the first bracket past limit:
// "[[[" with limit 1 returns 2 and sets at to 1. Otherwise at is not written.
int jsonDepth(std::string_view text, int limit, std::size_t* at) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Brackets in strings do not count, and an escaped quote does not end one: ["a\"["] has depth
    // 1.
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) {
        if (at) *at = i;
        return deepest;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

nlohmann::json parseJsonText(std::string_view text, std::string& error) {
  std::size_t at = 0;
  if (jsonDepth(text, kMaxJsonDepth, &at) > kMaxJsonDepth) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " + std::to_string(at);
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  // With exceptions off, bad text yields a discarded value but no position.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    // Parse again for the place of the fault; only bad files pay for it.
    try {
      nlohmann::json again = nlohmann::json::parse(text.begin(), text.end());
      error = "not valid JSON";
      (void)again;
    } catch (const nlohmann::json::parse_error& e) {
      error = "not valid JSON at byte " + std::to_string(e.byte);
    } catch (const std::exception&) {
      error = "not valid JSON";
    }
  }
  return doc;
}

}  // namespace fb

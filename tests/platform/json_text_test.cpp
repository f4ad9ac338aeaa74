// Depth-checked JSON parsing: brackets inside strings do not count, a document nested past the
// limit is refused with the byte where it went too deep, and bad syntax says where it broke.
#include "platform/json_text.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(JsonText, DepthCountsOnlyRealNesting) {
  struct Case {
    const char* text;
    int depth;
  } cases[] = {
      {"5", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"(["[[[[", "\"[[", {}])", 2},  // brackets in strings, escaped quotes
      {"[][][]", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonDepth(c.text, 100), c.depth) << c.text;
}

TEST(JsonText, TooDeepOrBrokenDocumentsAreRefusedWithAReason) {
  std::string error;
  std::string ok = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  EXPECT_FALSE(parseJsonText(ok, error).is_discarded());

  std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  EXPECT_TRUE(parseJsonText(deep, error).is_discarded());
  EXPECT_EQ(error, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                       std::to_string(kMaxJsonDepth));

  EXPECT_TRUE(parseJsonText(R"({"a": 1,})", error).is_discarded());
  EXPECT_EQ(error.rfind("not valid JSON at byte ", 0), 0u) << error;
}

}  // namespace
}  // namespace fb

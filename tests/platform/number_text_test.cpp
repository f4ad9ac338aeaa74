// Decimal texts of data files: both readers (from_chars where the C++ library has it for floats,
// the classic-locale stream where it does not) accept and refuse the same texts.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace fb {
namespace {

using DecimalReader = bool (*)(std::string_view, float&);

TEST(NumberText, BothReadersAgreeOnEveryText) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"1.5", true, 1.5f}, {"-2", true, -2.0f}, {"0", true, 0.0f},       {"255", true, 255.0f}, {"1e3", true, 1000.0f},
      {".5", true, 0.5f},  {"7.", true, 7.0f},  {"2.5E-1", true, 0.25f}, {"", false, 0},        {" 1", false, 0},
      {"1 ", false, 0},    {"+1", false, 0},    {"1,5", false, 0},       {"1.5x", false, 0},    {"0x10", false, 0},
      {"1e999", false, 0}, {"-", false, 0},     {".", false, 0},         {"e5", false, 0},      {"1e", false, 0},
  };
  const DecimalReader readers[] = {parseDecimal, detail::parseDecimalWithStream};
  for (DecimalReader read : readers)
    for (const Case& c : cases) {
      float out = -99.0f;
      EXPECT_EQ(read(c.text, out), c.ok) << '"' << c.text << '"';
      EXPECT_FLOAT_EQ(out, c.ok ? c.value : -99.0f) << '"' << c.text << "\" is written only when read";
    }
}

TEST(NumberText, AMachineLocaleWithADecimalCommaChangesNothing) {
  // Where no such locale is installed this is the plain case again.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = before ? before : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  float a = 0, b = 0;
  EXPECT_TRUE(parseDecimal("2.75", a));
  EXPECT_TRUE(detail::parseDecimalWithStream("2.75", b));
  EXPECT_FALSE(detail::parseDecimalWithStream("2,75", b));
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_FLOAT_EQ(a, 2.75f);
  EXPECT_FLOAT_EQ(b, 2.75f);
}

}  // namespace
}  // namespace fb

// The match clock's text is written by hand, not by printf, on every step it changes.
#include "match/scorer_time_hud.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

TEST(ScorerTimeHUDText, ReadsAsPrintfWouldWriteIt) {
  const int cases[][2] = {{0, 0}, {0, 9}, {5, 7}, {9, 59}, {10, 0}, {45, 30}, {90, 0}, {99, 99},
                          {100, 0}, {123, 45}, {-1, 5}, {7, -3}};
  for (const auto& c : cases) {
    char want[16], got[16];
    std::snprintf(want, sizeof want, "%02d:%02d", c[0], c[1]);
    EXPECT_EQ(ScorerTimeHUD::formatClock(got, c[0], c[1]), std::strlen(want)) << c[0] << " " << c[1];
    EXPECT_STREQ(got, want) << c[0] << " " << c[1];
  }
}

// The clock keeps its text between changes of the time; a text someone else wrote meanwhile,
// of the clock's length or not, is put right at the next step.
class ScorerTimeHUDWorld : public World {};

TEST_F(ScorerTimeHUDWorld, ATextWrittenByOthersIsPutRightAtTheNextStep) {
  load(R"({"objects": [{"name": "Clock", "components": [{"type": "UIText"}, {"type": "ScorerTimeHUD"}]}]})");
  ScorerTimeHUD& clock = comp<ScorerTimeHUD>("Clock");
  UIText& text = comp<UIText>("Clock");
  clock.timeMatch = 12 * 60 + 34;  // no controller: the time stands
  frames(1);
  EXPECT_EQ(text.text, "12:34");
  const char* others[] = {"99:99", "", "1:2", "a much longer text than the clock's"};
  for (const char* other : others) {
    text.text = other;
    frames(1);
    EXPECT_EQ(text.text, "12:34") << other;
  }
}

}  // namespace
}  // namespace fb::test

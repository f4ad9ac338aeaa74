// The match clock's text is written by hand, not by printf, on every step it changes.
#include "match/scorer_time_hud.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace fb::test {
namespace {

TEST(ScorerTimeHUDText, ReadsAsPrintfWouldWriteIt) {
  const int cases[][2] = {{0, 0}, {0, 9}, {5, 7}, {9, 59}, {10, 0}, {45, 30}, {90, 0}, {99, 99},
                          {100, 0}, {123, 45}, {-1, 5}, {7, -3}};
  for (const auto& c : cases) {
    char want[16], got[16];
    std::snprintf(want, sizeof want, "%02d:%02d", c[0], c[1]);
    ScorerTimeHUD::formatClock(got, c[0], c[1]);
    EXPECT_STREQ(got, want) << c[0] << " " << c[1];
  }
}

}  // namespace
}  // namespace fb::test

// The colour difference behind the away-kit rule: CIEDE2000 against published reference pairs,
// and the sRGB to L*a*b* step it starts from.
#include "match/kit_contrast.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(KitContrast, DifferenceMatchesThePublishedReferencePairs) {
  // Pairs from Sharma, Wu and Dalal's test data: a blue near the hue where the rotation term
  // matters, greys against colours, a large difference and a near-identical green.
  struct Case {
    Lab x, y;
    float expected;
  } cases[] = {
      {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
      {{50, 0, 0}, {50, -1, 2}, 2.3669f},
      {{50, -1, 2}, {50, 0, 0}, 2.3669f},
      {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
      {{50, 2.5f, 0}, {50, 0, -2.5f}, 4.3065f},
      {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
      {{22.7233f, 20.0904f, -46.694f}, {23.0331f, 14.973f, -42.5619f}, 2.0373f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(colourDifference(c.x, c.y), c.expected, 2e-3f) << c.x.L << " " << c.x.a << " " << c.x.b;
  }
  EXPECT_EQ(colourDifference(Lab{40, 10, -20}, Lab{40, 10, -20}), 0.0f);
}

TEST(KitContrast, SrgbColoursLandWhereTheLabScaleSays) {
  struct Case {
    Color c;
    Lab expected;
  } cases[] = {
      {{1, 1, 1, 1}, {100, 0, 0}},
      {{0, 0, 0, 1}, {0, 0, 0}},
      {{1, 0, 0, 1}, {53.24f, 80.09f, 67.20f}},
      {{0, 0, 1, 0}, {32.30f, 79.19f, -107.86f}},  // alpha plays no part
  };
  for (const Case& c : cases) {
    Lab lab = toLab(c.c);
    EXPECT_NEAR(lab.L, c.expected.L, 0.05f);
    EXPECT_NEAR(lab.a, c.expected.a, 0.05f);
    EXPECT_NEAR(lab.b, c.expected.b, 0.05f);
  }
}

TEST(KitContrast, OnlyTheShirtsDecideAClash) {
  const Color white{1, 1, 1, 1}, offWhite{0.96f, 0.96f, 0.93f, 1}, navy{0.05f, 0.12f, 0.36f, 1},
      red{0.8f, 0.07f, 0.14f, 1};
  EXPECT_TRUE(kitsClash({white, navy}, {offWhite, red}));
  EXPECT_FALSE(kitsClash({white, navy}, {navy, navy}));
  EXPECT_FALSE(kitsClash({}, {white}));  // a side without colours has nothing to clash with
}

}  // namespace
}  // namespace fb

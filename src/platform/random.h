// The one seedable random source of the game. Its own generator (not <random>'s
// distributions, whose results differ between standard libraries) keeps seeded runs
// identical everywhere.
#pragma once

#include <cstdint>

namespace fb {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint32_t next();
  // Uniform in [a, b]: either end may come out.
  float range(float a, float b);
  // Whole numbers a, a + 1, ..., b - 1; a when b <= a.
  int range(int a, int b);
  float value() { return range(0.0f, 1.0f); }

 private:
  uint64_t state_[2];
};

}  // namespace fb

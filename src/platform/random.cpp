/*
 * Turns one 64-bit seed into a repeatable stream: splitmix fills both state words, next advances
 * them, and the range methods scale one draw from next.
 */
#include "platform/random.h"

namespace fb {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
  state_[0] = splitmix(seed);
  state_[1] = splitmix(seed);
}

uint32_t Random::next() {
  // xorshift128+, upper half.
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<uint32_t>((state_[1] + s0) >> 32);
}

float Random::range(float a, float b) {
  // 24 bits over [0, 1] inclusive, so both ends are reachable.
  float u = static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
  return a + (b - a) * u;
}

int Random::range(int a, int b) {
  // An empty range returns before drawing, so the stream does not advance.
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Scales the draw without a modulo: for a = 3, b = 7 the span is 4, and a draw of 0x80000000
  // gives 2, so 5.
  return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

}  // namespace fb

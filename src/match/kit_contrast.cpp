/*
 * Converts each colour from sRGB through XYZ to Lab, then compares two Lab values by lightness,
 * chroma and hue, each scaled by its own weight. The kit rule applies this to the first colour of
 * each kit and compares the result with a fixed threshold.
 */
#include "match/kit_contrast.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {

constexpr float kPi = 3.14159265358979f;

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The cube root gives way to a straight line near black. Both branches give about 0.207 at the
// threshold, so there is no jump.
float labF(float t) {
  constexpr float kEpsilon = 216.0f / 24389.0f, kKappa = 24389.0f / 27.0f;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f;
}

float radians(float degrees) { return degrees * kPi / 180.0f; }

// Hue angle in degrees, 0 to 360; 0 for a grey.
float hue(float a, float b) {
  if (a == 0 && b == 0) return 0;
  float h = std::atan2(b, a) * 180.0f / kPi;
  return h < 0 ? h + 360.0f : h;
}

float pow7Ratio(float c) {
  float c7 = std::pow(c, 7.0f);
  return std::sqrt(c7 / (c7 + 6103515625.0f));  // 25^7
}

}  // namespace

Lab toLab(Color c) {
  float r = linear(c.r), g = linear(c.g), b = linear(c.b);
  float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
  float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
  float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
  float fx = labF(x), fy = labF(y), fz = labF(z);
  // Dividing by the white point above makes white come out near L 100 with a and b near 0.
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// Sharma, Wu and Dalal's formulation, with its rules for greys and for hues either side of 0.
float colourDifference(Lab p, Lab q) {
  float cMean = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) * 0.5f;
  // Stretches the a axis for dull colours: by 1.5 at zero chroma, fading towards 1 for vivid ones.
  float g = 0.5f * (1.0f - pow7Ratio(cMean));
  float a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  float c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
  float h1 = hue(a1, p.b), h2 = hue(a2, q.b);
  bool grey = c1 * c2 == 0;
  float dh = grey ? 0 : h2 - h1;
  // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20.
  if (dh > 180) dh -= 360;
  if (dh < -180) dh += 360;
  float dL = q.L - p.L, dC = c2 - c1;
  float dH = 2.0f * std::sqrt(c1 * c2) * std::sin(radians(dh * 0.5f));
  float lMean = (p.L + q.L) * 0.5f, cpMean = (c1 + c2) * 0.5f;
  // A grey has hue 0, so the plain sum is already the other colour's hue and must not be halved.
  // For hues 350 and 10 the mean comes out as 0, not 180.
  float hMean = h1 + h2;
  if (!grey)
    hMean = std::fabs(h1 - h2) <= 180 ? hMean * 0.5f : hMean < 360 ? (hMean + 360) * 0.5f : (hMean - 360) * 0.5f;
  float t = 1 - 0.17f * std::cos(radians(hMean - 30)) + 0.24f * std::cos(radians(2 * hMean)) +
            0.32f * std::cos(radians(3 * hMean + 6)) - 0.20f * std::cos(radians(4 * hMean - 63));
  float rotation = 30.0f * std::exp(-std::pow((hMean - 275.0f) / 25.0f, 2.0f));
  float rt = -std::sin(radians(2 * rotation)) * 2.0f * pow7Ratio(cpMean);
  float l50 = (lMean - 50) * (lMean - 50);
  float sl = 1 + 0.015f * l50 / std::sqrt(20 + l50);
  float sc = 1 + 0.045f * cpMean, sh = 1 + 0.015f * cpMean * t;
  float x = dL / sl, y = dC / sc, z = dH / sh;
  // The cross term can be negative, so the clamp keeps rounding from handing the square root a
  // value below zero.
  return std::sqrt(std::max(0.0f, x * x + y * y + z * z + rt * y * z));
}

float colourDifference(Color x, Color y) { return colourDifference(toLab(x), toLab(y)); }

bool kitsClash(const std::vector<Color>& home, const std::vector<Color>& away) {
  // A kit without colours cannot clash.
  if (home.empty() || away.empty()) return false;
  return colourDifference(home[0], away[0]) < kKitClash;
}

}  // namespace fb

// How far apart two kit colours look: the CIEDE2000 colour difference of two sRGB colours
// (alpha ignored), and the away-kit rule built on it. A difference of about 2 is the smallest a
// trained eye sees side by side; players are small, lit and moving, so shirts must be much
// further apart than that to be told apart at a glance.
#pragma once

#include <vector>

#include "platform/math.h"

namespace fb {

// Shirts closer than this clash: two whites, white and canary yellow (about 30), navy and azure.
inline constexpr float kKitClash = 32.0f;

struct Lab {
  float L = 0, a = 0, b = 0;
};

// CIE L*a*b* under the D65 white point.
Lab toLab(Color srgb);
float colourDifference(Lab x, Lab y);
float colourDifference(Color x, Color y);

// Slot 0 of a kit is the shirt: it is what a player reads first on a moving figure.
bool kitsClash(const std::vector<Color>& home, const std::vector<Color>& away);

}  // namespace fb

// What a player sees of a match: every playing frame, the pitch rectangle and the ball are
// projected through the match camera with the window's field of view and aspect. Counts the
// frames with the ball on screen (in front of the camera, inside the picture and not under the
// score bar or an on-screen control), the pitch's share of the picture, and the frames in
// which the camera stood over or behind the stands.
#pragma once

#include <array>
#include <vector>

#include "platform/math.h"

namespace fb {

class Scene;
class Camera;

struct CameraFigures {
  long frames = 0;          // playing frames sampled
  long ballOnScreen = 0;
  long ballUnderHud = 0;    // inside the picture but under the score bar or a control
  long cameraInStands = 0;  // horizontal position past the stands' front
  // Frames by the pitch's share of the picture, in tenths: [0] is 0-10 %, ... [9] 90-100 %.
  std::array<long, 10> pitchShare{};
  long pitchAtLeast35 = 0;
  double pitchShareSum = 0;

  void add(const CameraFigures& o);
  double ballShare() const { return frames ? static_cast<double>(ballOnScreen) / static_cast<double>(frames) : 1; }
  double pitchShare35() const { return frames ? static_cast<double>(pitchAtLeast35) / static_cast<double>(frames) : 1; }
};

class CameraStats {
 public:
  explicit CameraStats(Vec2 screen = {1280, 720}) : screen_(screen) {}
  // Finds the camera and the HUD rectangles that cover the picture.
  void watch(Scene& scene);
  void sample(Vec3 ball);
  const CameraFigures& figures() const { return f_; }

  // The part of the ground rectangle |x| <= hx, |z| <= hz that the camera shows, as a share of
  // the picture (0..1).
  static float groundShare(const Camera& cam, Vec2 screen, float hx, float hz);
  // True when (x, z) lies past the stands' front for a pitch of that size.
  static bool pastStandsFront(Vec3 p, float halfWidth, float halfLength);

 private:
  Vec2 screen_;
  Camera* camera_ = nullptr;
  std::vector<Vec4> hud_;  // x, y, w, h in pixels, y down
  CameraFigures f_;
};

}  // namespace fb

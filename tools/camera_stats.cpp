/*
 * Projects the pitch and the ball through the match camera and tallies how well each can be seen.
 * CameraStats::watch() must come first: it stores the camera and the HUD rectangles that sample()
 * reads, and without a camera sample() counts nothing. Each sample() then adds one frame to the
 * running figures, which add() can merge with those of other runs.
 */
#include "camera_stats.h"

#include <algorithm>
#include <cmath>

#include "match/core_game.h"
#include "platform/particles.h"
#include "platform/render/stadium.h"
#include "platform/scene.h"
#include "platform/touch_controls.h"
#include "platform/ui.h"

namespace fb {

namespace {

// The pitch inside the boards (the match scene's size).
constexpr float kPitchHalfWidth = 10, kPitchHalfLength = 20;

// Twelve slots are enough: a four-cornered ground rectangle gains at most one corner in each of
// the five clips, so nine at most.
struct Poly {
  std::array<Vec4, 12> v{};
  int n = 0;
  void push(Vec4 p) {
    if (n < static_cast<int>(v.size())) v[static_cast<size_t>(n++)] = p;
  }
};

// One Sutherland-Hodgman pass: keeps the side where dist(p) >= 0.
template <class Dist>
Poly clip(const Poly& in, Dist dist) {
  Poly out;
  for (int i = 0; i < in.n; ++i) {
    Vec4 a = in.v[static_cast<size_t>(i)], b = in.v[static_cast<size_t>((i + 1) % in.n)];
    float da = dist(a), db = dist(b);
    if (da >= 0) out.push(a);
    // The edge crosses the plane, so da and db differ in sign and the divisor is not zero. With da
    // = 3 and db = -1 the new corner lies 3/4 of the way from a to b.
    if ((da >= 0) != (db >= 0)) out.push(a + (b - a) * (da / (da - db)));
  }
  return out;
}

bool inside(Vec2 p, Vec4 r) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

}  // namespace

// Adds raw counts and sums, not ratios, so longer runs weigh more in the merged shares.
void CameraFigures::add(const CameraFigures& o) {
  frames += o.frames;
  ballOnScreen += o.ballOnScreen;
  ballUnderHud += o.ballUnderHud;
  cameraInStands += o.cameraInStands;
  for (size_t i = 0; i < pitchShare.size(); ++i) pitchShare[i] += o.pitchShare[i];
  pitchAtLeast35 += o.pitchAtLeast35;
  pitchShareSum += o.pitchShareSum;
}

float CameraStats::groundShare(const Camera& cam, Vec2 screen, float hx, float hz) {
  Mat4 view = cam.view();
  Mat4 proj = cam.projection(screen.x / screen.y);
  Poly p;
  for (Vec2 c : {Vec2(-hx, -hz), Vec2(hx, -hz), Vec2(hx, hz), Vec2(-hx, hz)}) p.push(view * Vec4(c.x, 0, c.y, 1));
  // In front of the near plane first (eye space looks down -z), then the four picture edges
  // in clip space, where they are the planes w +- x = 0 and w +- y = 0.
  p = clip(p, [&](Vec4 e) { return -e.z - cam.nearClip; });
  for (Vec4& e : p.v) e = proj * e;
  p = clip(p, [](Vec4 c) { return c.w - c.x; });
  p = clip(p, [](Vec4 c) { return c.w + c.x; });
  p = clip(p, [](Vec4 c) { return c.w - c.y; });
  p = clip(p, [](Vec4 c) { return c.w + c.y; });
  double area = 0;
  for (int i = 0; i < p.n; ++i) {
    Vec4 a = p.v[static_cast<size_t>(i)], b = p.v[static_cast<size_t>((i + 1) % p.n)];
    // Shoelace sum; its sign depends on the winding, hence the abs below. A pitch filling the
    // picture sums to 8, and 8 * 0.5 / 4 = 1.
    area += static_cast<double>(a.x / a.w) * (b.y / b.w) - static_cast<double>(b.x / b.w) * (a.y / a.w);
  }
  // The picture spans [-1, 1] on both axes: an area of 4.
  return static_cast<float>(std::min(1.0, std::abs(area) * 0.5 / 4.0));
}

bool CameraStats::pastStandsFront(Vec3 p, float halfWidth, float halfLength) {
  const float X = halfWidth + kStandGapSide, Z = halfLength + kStandGapEnd, R = kStandCornerRadius;
  float ax = std::abs(p.x), az = std::abs(p.z);
  if (ax > X || az > Z) return true;
  // Only the square of side R at each corner needs the arc test that follows.
  if (ax <= X - R || az <= Z - R) return false;
  return std::hypot(ax - (X - R), az - (Z - R)) > R;
}

void CameraStats::watch(Scene& scene) {
  hud_.clear();
  GameObject* cam = scene.findWithTag("MainCamera");
  camera_ = cam ? cam->getComponent<Camera>() : nullptr;
  auto cover = [&](GameObject* o) {
    if (!o || !o->activeInHierarchy()) return;
    if (UIRect* r = o->getComponent<UIRect>()) hud_.push_back(r->screenRect(screen_));
  };
  if (CoreGame* core = cam ? cam->getComponent<CoreGame>() : nullptr) cover(core->Score_Bar_Img.get());
  for (const auto& o : scene.objects())
    if (o->getComponent<VirtualStick>() || o->getComponent<VirtualButton>()) cover(o.get());
}

void CameraStats::sample(Vec3 ball) {
  if (!camera_) return;
  ++f_.frames;
  Vec3 s = camera_->worldToScreenPoint(ball, screen_);
  // The depth test comes along because a point behind the camera can still project inside the
  // picture.
  if (s.z > camera_->nearClip && inside(Vec2(s), Vec4(0, 0, screen_.x, screen_.y))) {
    bool covered = std::any_of(hud_.begin(), hud_.end(), [&](const Vec4& r) { return inside(Vec2(s), r); });
    ++(covered ? f_.ballUnderHud : f_.ballOnScreen);
  }
  float share = groundShare(*camera_, screen_, kPitchHalfWidth, kPitchHalfLength);
  // A share of 0.37 goes to slot 3; a full 1.0 would give 10, so it is clamped to slot 9.
  f_.pitchShare[static_cast<size_t>(std::clamp(static_cast<int>(share * 10), 0, 9))]++;
  f_.pitchAtLeast35 += share >= 0.35f;
  f_.pitchShareSum += share;
  f_.cameraInStands += pastStandsFront(camera_->transform().position(), kPitchHalfWidth, kPitchHalfLength);
}

}  // namespace fb

#include "platform/render/stadium.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fb {

namespace {

constexpr int kAdvertBands = 8;     // panels stacked in Stadium/boards
constexpr float kPanelLength = 6.4f;  // metres of board per advert panel

class Builder {
 public:
  explicit Builder(std::vector<StaticVertex>& v, std::vector<uint32_t>& i) : verts_(v), idx_(i) {}

  // A flat quad a-b-c-d (in order round its edge) facing `facing`; uv per corner.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Vec3 rgb, float lit) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, facing) < 0) {
      std::swap(b, d);
      std::swap(ub, ud);
      n = -n;
    }
    float len = glm::length(n);
    n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
    auto base = static_cast<uint32_t>(verts_.size());
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}, std::pair{d, ud}})
      verts_.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {unitToByte(rgb.x), unitToByte(rgb.y), unitToByte(rgb.z), unitToByte(lit)}});
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx_.push_back(base + k);
  }

  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, Vec3 rgb, float lit) {
    quad(a, b, c, d, facing, Vec2(0), Vec2(0), Vec2(0), Vec2(0), rgb, lit);
  }

  // A box given by its centre and three half axes; `skipBottom` leaves the face on the ground out.
  void box(Vec3 c, Vec3 ax, Vec3 ay, Vec3 az, Vec3 rgb, float lit, bool skipBottom = true) {
    const Vec3 axes[3] = {ax, ay, az};
    for (int k = 0; k < 3; ++k)
      for (float s : {-1.0f, 1.0f}) {
        if (skipBottom && k == 1 && s < 0) continue;
        Vec3 n = axes[k] * s;
        Vec3 u = axes[(k + 1) % 3], v = axes[(k + 2) % 3];
        Vec3 f = c + n;
        quad(f - u - v, f + u - v, f + u + v, f - u + v, n, rgb, lit);
      }
  }

 private:
  std::vector<StaticVertex>& verts_;
  std::vector<uint32_t>& idx_;
};

Vec3 column(const Mat4& m, int k) { return Vec3(m[k]); }

void boards(Builder& frame, Builder& ads, const StadiumLayout& layout, const StadiumStyle& style) {
  unsigned counter = 0;
  for (const BoardBox& box : layout.boards) {
    Vec3 centre = Vec3(box.world * Vec4(0, 0, 0, 1));
    Vec3 ax = column(box.world, 0) * box.size.x * 0.5f;
    Vec3 ay = column(box.world, 1) * box.size.y * 0.5f;
    Vec3 az = column(box.world, 2) * box.size.z * 0.5f;
    // Of the two level half axes, the one pointing most toward the middle is the front.
    Vec3 toMiddle(-centre.x, 0, -centre.z);
    bool xFront = std::abs(glm::dot(glm::normalize(ax), toMiddle)) >= std::abs(glm::dot(glm::normalize(az), toMiddle));
    Vec3 front = xFront ? ax : az, along = xFront ? az : ax;
    if (glm::dot(front, toMiddle) < 0) front = -front;
    Vec3 frontN = glm::normalize(front);
    const Vec3 dark = style.boardFrame;
    frame.quad(centre + ay - along - front, centre + ay + along - front, centre + ay + along + front,
               centre + ay - along + front, Vec3(0, 1, 0), dark, 1);
    frame.quad(centre - front - along - ay, centre - front + along - ay, centre - front + along + ay,
               centre - front - along + ay, -frontN, style.boardBack, 1);
    for (float s : {-1.0f, 1.0f})
      frame.quad(centre + along * s - front - ay, centre + along * s + front - ay, centre + along * s + front + ay,
                 centre + along * s - front + ay, along * s, dark, 1);
    // Whole advert panels along the front. Seen from the pitch the text must run left to
    // right: u grows toward the right of a viewer facing the board (right = up x forward).
    float length = glm::length(along) * 2;
    int panels = std::max(1, static_cast<int>(std::lround(length / kPanelLength)));
    Vec3 dir = glm::normalize(along);
    if (glm::dot(glm::cross(Vec3(0, 1, 0), -frontN), dir) < 0) dir = -dir;
    Vec3 start = centre + front * 1.002f - dir * (length * 0.5f);
    float step = length / static_cast<float>(panels);
    for (int p = 0; p < panels; ++p) {
      int band = static_cast<int>((counter++ * 5u + 3u) % kAdvertBands);
      // Images are flipped on load: band 0, the top of the picture, is at the top of v.
      float vTop = 1.0f - static_cast<float>(band) / kAdvertBands - 0.004f;
      float vBottom = 1.0f - static_cast<float>(band + 1) / kAdvertBands + 0.004f;
      Vec3 a = start + dir * (step * static_cast<float>(p));
      Vec3 c = a + dir * step;
      ads.quad(a - ay, c - ay, c + ay, a + ay, frontN, Vec2(0, vBottom), Vec2(1, vBottom), Vec2(1, vTop), Vec2(0, vTop),
               style.advertTint, style.advertLit);
    }
  }
}

// The stands: a rounded rectangle round the boards, swept with a profile of a front wall, a
// walkway, the seating slope, a back wall, the rim and the outer facade. The match camera may
// sit high behind either end (up to about 20 m past the goal line) or above a side stand, so
// the ends are low terraces it looks over, the sides deeper and taller, and the corners blend
// from one to the other. Every face that shows from outside is closed, so a camera out there
// sees a solid bowl.
void stands(Builder& plain, Builder& crowd, const StadiumLayout& layout, const StadiumStyle& style) {
  const float X = layout.halfWidth + kStandGapSide, Z = layout.halfLength + kStandGapEnd, R = kStandCornerRadius;
  const int perCorner = 6;
  struct PathPoint {
    Vec3 p, out;
    float s;  // arc length
  };
  std::vector<PathPoint> path;
  const Vec2 centres[4] = {{X - R, Z - R}, {-(X - R), Z - R}, {-(X - R), -(Z - R)}, {X - R, -(Z - R)}};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= perCorner; ++k) {
      float a = glm::radians(90.0f * static_cast<float>(c) + 90.0f * static_cast<float>(k) / perCorner);
      Vec3 out(std::cos(a), 0, std::sin(a));
      path.push_back({Vec3(centres[c].x, 0, centres[c].y) + out * R, out, 0});
    }
  }
  path.push_back(path.front());
  for (size_t i = 1; i < path.size(); ++i) path[i].s = path[i - 1].s + glm::length(path[i].p - path[i - 1].p);

  struct ProfilePoint {
    float d, h;  // outward from the path, up
  };
  constexpr int kPoints = 7;
  const ProfilePoint side[kPoints] = {{0, 0},      {0, 1.1f},    {0.8f, 1.1f}, {10.8f, 7.1f},
                                      {10.8f, 8.2f}, {11.6f, 8.2f}, {11.6f, 0}};
  const ProfilePoint end[kPoints] = {{0, 0},     {0, 1.1f},    {0.8f, 1.1f}, {6.0f, 3.7f},
                                     {6.0f, 4.4f}, {6.6f, 4.4f}, {6.6f, 0}};
  const Vec3* colours = style.stands;
  static_assert(std::size(StadiumStyle{}.stands) == kPoints - 1);
  auto profile = [&](const PathPoint& p, int k) {
    float t = p.out.x * p.out.x;  // 1 along the sides, 0 across the ends
    return ProfilePoint{end[k].d + (side[k].d - end[k].d) * t, end[k].h + (side[k].h - end[k].h) * t};
  };
  const float seatWidth = 8.0f, rowDepth = 6.4f;  // metres per crowd tile
  const Vec3 up(0, 1, 0);
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const PathPoint& p0 = path[i];
    const PathPoint& p1 = path[i + 1];
    Vec3 mid = glm::normalize(p0.out + p1.out);
    for (int k = 0; k + 1 < kPoints; ++k) {
      ProfilePoint a0 = profile(p0, k), b0 = profile(p0, k + 1), a1 = profile(p1, k), b1 = profile(p1, k + 1);
      Vec3 v00 = p0.p + p0.out * a0.d + up * a0.h, v10 = p1.p + p1.out * a1.d + up * a1.h;
      Vec3 v01 = p0.p + p0.out * b0.d + up * b0.h, v11 = p1.p + p1.out * b1.d + up * b1.h;
      float dd = b0.d - a0.d, dh = b0.h - a0.h;
      // Faces look toward the pitch and up, except the facade, which looks out.
      Vec3 facing = k == kPoints - 2 ? mid : mid * -dh + up * dd;
      if (k == 2) {
        float l0 = std::sqrt(dd * dd + dh * dh);
        float l1 = std::hypot(b1.d - a1.d, b1.h - a1.h);
        crowd.quad(v00, v10, v11, v01, facing, Vec2(p0.s / seatWidth, 0), Vec2(p1.s / seatWidth, 0),
                   Vec2(p1.s / seatWidth, l1 / rowDepth), Vec2(p0.s / seatWidth, l0 / rowDepth), colours[k], 1);
      } else {
        plain.quad(v00, v10, v11, v01, facing, colours[k], 1);
      }
    }
  }
}

void floodlights(Builder& b, const StadiumLayout& layout, const StadiumStyle& style) {
  const float X = layout.halfWidth + kStandGapSide, Z = layout.halfLength + kStandGapEnd, R = kStandCornerRadius;
  const float reach = (R + 13.0f) / std::sqrt(2.0f);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      Vec3 foot((X - R + reach) * sx, 0, (Z - R + reach) * sz);
      const float height = 24;
      b.box(foot + Vec3(0, height * 0.5f, 0), Vec3(0.35f, 0, 0), Vec3(0, height * 0.5f, 0), Vec3(0, 0, 0.35f),
            Vec3(0.45f, 0.47f, 0.5f), 1);
      // The lamp head faces the centre spot, tilted down.
      Vec3 head = foot + Vec3(0, height + 1.2f, 0);
      Vec3 toCentre = glm::normalize(Vec3(0, 2, 0) - head);
      Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), toCentre));
      Vec3 upward = glm::normalize(glm::cross(toCentre, side));
      b.box(head, side * 2.2f, upward * 1.3f, toCentre * 0.25f, Vec3(0.3f, 0.31f, 0.34f), 1, false);
      Vec3 f = head + toCentre * 0.26f;
      Vec3 u = side * 2.0f, v = upward * 1.1f;
      if (style.lampsOn) {
        b.quad(f - u - v, f + u - v, f + u + v, f - u + v, toCentre, Vec3(1.0f, 0.98f, 0.9f), 0);
      } else {
        b.quad(f - u - v, f + u - v, f + u + v, f - u + v, toCentre, Vec3(0.62f, 0.64f, 0.66f), 1);
      }
    }
}

// A hall round everything built so far: four walls just outside the stands and a flat roof
// with rows of light panels. Every face looks inward, so a camera outside a wall sees through it
// into the hall instead of at a blank side.
void hall(Builder& b, const std::vector<StaticVertex>& built, const StadiumStyle& style) {
  float mx = 0, mz = 0, top = 0;
  for (const StaticVertex& v : built) {
    mx = std::max(mx, std::abs(v.position[0]));
    mz = std::max(mz, std::abs(v.position[2]));
    top = std::max(top, v.position[1]);
  }
  // Above the match's invisible ceiling (25 m), so a ball kept in play never flies through it.
  const float x = mx + 1.5f, z = mz + 1.5f, h = std::max(top + 9.0f, 26.0f);
  const Vec3 up(0, 1, 0);
  b.quad(Vec3(-x, 0, z), Vec3(x, 0, z), Vec3(x, h, z), Vec3(-x, h, z), Vec3(0, 0, -1), style.hallWalls, 1);
  b.quad(Vec3(-x, 0, -z), Vec3(x, 0, -z), Vec3(x, h, -z), Vec3(-x, h, -z), Vec3(0, 0, 1), style.hallWalls, 1);
  b.quad(Vec3(x, 0, -z), Vec3(x, 0, z), Vec3(x, h, z), Vec3(x, h, -z), Vec3(-1, 0, 0), style.hallWalls * 0.92f, 1);
  b.quad(Vec3(-x, 0, -z), Vec3(-x, 0, z), Vec3(-x, h, z), Vec3(-x, h, -z), Vec3(1, 0, 0), style.hallWalls * 0.92f, 1);
  b.quad(Vec3(-x, h, -z), Vec3(x, h, -z), Vec3(x, h, z), Vec3(-x, h, z), -up, style.hallRoof, 1);
  // A band of windows high on the long walls, and light panels in rows under the roof.
  for (float s : {-1.0f, 1.0f}) {
    float wx = s * (x - 0.05f);
    b.quad(Vec3(wx, h - 4.5f, -z * 0.9f), Vec3(wx, h - 4.5f, z * 0.9f), Vec3(wx, h - 2.5f, z * 0.9f),
           Vec3(wx, h - 2.5f, -z * 0.9f), Vec3(-s, 0, 0), Vec3(0.78f, 0.84f, 0.92f), 0);
  }
  // Pillars down the walls, every 8 m or so, a shade darker.
  const Vec3 pillar = style.hallWalls * 0.72f;
  for (float s : {-1.0f, 1.0f}) {
    int alongZ = std::max(2, static_cast<int>(2 * z / 8.0f));
    for (int i = 0; i <= alongZ; ++i) {
      float pz = -z + 2 * z * static_cast<float>(i) / static_cast<float>(alongZ), px = s * (x - 0.08f);
      b.quad(Vec3(px, 0, pz - 0.5f), Vec3(px, 0, pz + 0.5f), Vec3(px, h, pz + 0.5f), Vec3(px, h, pz - 0.5f),
             Vec3(-s, 0, 0), pillar, 1);
    }
    int alongX = std::max(2, static_cast<int>(2 * x / 8.0f));
    for (int i = 0; i <= alongX; ++i) {
      float qx = -x + 2 * x * static_cast<float>(i) / static_cast<float>(alongX), qz = s * (z - 0.08f);
      b.quad(Vec3(qx - 0.5f, 0, qz), Vec3(qx + 0.5f, 0, qz), Vec3(qx + 0.5f, h, qz), Vec3(qx - 0.5f, h, qz),
             Vec3(0, 0, -s), pillar, 1);
    }
  }
  const float y = h - 0.05f;
  for (int row = -2; row <= 2; ++row)
    for (int col = -3; col <= 3; ++col) {
      Vec3 c(static_cast<float>(row) * x * 0.3f, y, static_cast<float>(col) * z * 0.25f);
      const float hw = 1.6f, hl = 0.5f;
      b.quad(c + Vec3(-hw, 0, -hl), c + Vec3(hw, 0, -hl), c + Vec3(hw, 0, hl), c + Vec3(-hw, 0, hl), -up,
             Vec3(1.0f, 0.98f, 0.92f), 0);
    }
}

}  // namespace

void measurePitch(StadiumLayout& layout) {
  float hw = 1e9f, hl = 1e9f;
  for (const BoardBox& box : layout.boards) {
    Vec3 c = Vec3(box.world * Vec4(0, 0, 0, 1));
    float ex = std::abs(column(box.world, 0).x) * box.size.x * 0.5f + std::abs(column(box.world, 2).x) * box.size.z * 0.5f;
    float ez = std::abs(column(box.world, 0).z) * box.size.x * 0.5f + std::abs(column(box.world, 2).z) * box.size.z * 0.5f;
    // A long board along z is a side board: its inner face bounds the width, and so on;
    // boards across a corner say nothing about either.
    if (std::min(ex, ez) > 0.25f * std::max(ex, ez)) continue;
    if (ez > ex) {
      hw = std::min(hw, std::abs(c.x) - ex);
    } else {
      hl = std::min(hl, std::abs(c.z) - ez);
    }
  }
  if (hw < 1e8f && hw > 2) layout.halfWidth = hw;
  if (hl < 1e8f && hl > 2) layout.halfLength = hl;
}

StadiumMesh buildStadium(const StadiumLayout& layout, const StadiumStyle& style) {
  StadiumMesh mesh;
  std::vector<uint32_t> plainIdx, advertIdx, crowdIdx;
  Builder plain(mesh.vertices, plainIdx), adverts(mesh.vertices, advertIdx), crowd(mesh.vertices, crowdIdx);
  boards(plain, adverts, layout, style);
  stands(plain, crowd, layout, style);
  if (style.hall) {
    hall(plain, mesh.vertices, style);
  } else if (style.floodlights) {
    floodlights(plain, layout, style);
  }
  mesh.plain = {0, static_cast<uint32_t>(plainIdx.size())};
  mesh.adverts = {mesh.plain.count, static_cast<uint32_t>(advertIdx.size())};
  mesh.crowd = {mesh.plain.count + mesh.adverts.count, static_cast<uint32_t>(crowdIdx.size())};
  mesh.indices = std::move(plainIdx);
  mesh.indices.insert(mesh.indices.end(), advertIdx.begin(), advertIdx.end());
  mesh.indices.insert(mesh.indices.end(), crowdIdx.begin(), crowdIdx.end());
  return mesh;
}

}  // namespace fb

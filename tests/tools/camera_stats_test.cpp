// What the camera figures measure: the share of the picture the pitch covers, whether a camera
// stands over the stands, and over whole seeded matches that the match camera keeps the ball
// in view with the pitch filling the picture.
#include <gtest/gtest.h>

#include "camera_stats.h"
#include "match_runner.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

class CameraStatsTest : public World {
 protected:
  Camera& at(Vec3 position, Vec3 look) {
    load(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 40}]}]})");
    GameObject& o = obj("Cam");
    o.transform.setPosition(position);
    o.transform.lookAt(look, position.x == look.x && position.z == look.z ? Vec3(0, 0, 1) : kUp);
    return *o.getComponent<Camera>();
  }
};

TEST_F(CameraStatsTest, ThePitchShareIsTheCoveredPartOfThePicture) {
  const Vec2 screen(1280, 720);
  struct Case {
    Vec3 position, look;
    float low, high;
  } cases[] = {
      {{0, 10, 0}, {0, 0, 0}, 1, 1},           // straight down from 10 m: the pitch fills it all
      {{0, 200, 0}, {0, 0, 0}, 0.015f, 0.03f},  // from 200 m up: 800 of about 37 700 m2 in view
      {{0, 1, 0}, {0, 30, 5}, 0, 0},           // looking up at the sky
      {{0, 5, -60}, {0, 5, -100}, 0, 0},       // looking away from it: behind the camera
      {{0, 3, -25}, {0, 0, 0}, 0.2f, 0.6f},    // from behind a goal: the near plane cuts it
  };
  for (const Case& c : cases) {
    float share = CameraStats::groundShare(at(c.position, c.look), screen, 10, 20);
    EXPECT_GE(share, c.low) << c.position.y << " " << c.position.z;
    EXPECT_LE(share, c.high) << c.position.y << " " << c.position.z;
  }
}

TEST(CameraStats, TheStandsBeginAtTheirRoundedFront) {
  struct Case {
    Vec3 p;
    bool past;
  } cases[] = {
      {{10, 12, 0}, false},  {{12.5f, 5, 0}, false}, {{12.7f, 5, 0}, true},  {{0, 5, -22.9f}, false},
      {{0, 5, 23.1f}, true}, {{12, 5, 22}, true},     {{11, 5, 21}, false},   {{-30, 5, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(CameraStats::pastStandsFront(c.p, 10, 20), c.past) << c.p.x << "," << c.p.z;
}

TEST(CameraStats, TheMatchCameraKeepsTheBallInViewAndThePitchInThePicture) {
  LogSink previous = setLogSink([](const std::string&) {});
  CameraFigures all;
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    MatchOptions o;
    o.seed = seed;
    o.timeMatch = 2;
    o.cameraStats = true;
    all.add(runMatch(o).camera);
  }
  setLogSink(previous);
  ASSERT_GT(all.frames, 10000);
  EXPECT_GE(all.ballShare(), 0.99);
  EXPECT_GE(all.pitchShare35(), 0.93);
  EXPECT_EQ(all.cameraInStands, 0);
}

}  // namespace
}  // namespace fb::test

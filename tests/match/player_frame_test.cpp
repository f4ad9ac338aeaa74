// A player's body frame and head look take shortcuts through the transform chain: a body at
// the root or below a folder at rest reads its local pose, points go into its frame by dot
// products, and the head's look is set through bones remembered between frames. Each shortcut
// must agree with the transform's own answer, and fall back to it where it does not hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "match/ball.h"
#include "match/player.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

constexpr float kFrameTolerance = 1e-4f;

void expectNearVec(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, kFrameTolerance) << what;
  EXPECT_NEAR(a.y, b.y, kFrameTolerance) << what;
  EXPECT_NEAR(a.z, b.z, kFrameTolerance) << what;
}

// The same turn, whichever of q and -q stands for it.
bool sameTurn(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

struct FramePose {
  const char* name;
  bool parented;
  Vec3 parentAt, parentEuler, parentScale;
  Vec3 bodyEuler, bodyScale;
  bool direct;
};

const FramePose kFramePoses[] = {
    {"root, unturned", false, {}, {}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, true},
    {"root, yawed", false, {}, {}, {1, 1, 1}, {0, 137, 0}, {1, 1, 1}, true},
    {"root, pitched and rolled", false, {}, {}, {1, 1, 1}, {12, -40, 7}, {1, 1, 1}, true},
    {"below a folder at rest", true, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, -75, 0}, {1, 1, 1}, true},
    {"below a moved, turned folder", true, {4, 1, -3}, {0, 30, 5}, {1, 1, 1}, {0, 20, 0}, {1, 1, 1}, false},
    {"below a uniformly scaled folder", true, {1, 0, 2}, {0, 90, 0}, {2, 2, 2}, {0, 45, 0}, {1, 1, 1}, false},
    {"stretched body", false, {}, {}, {1, 1, 1}, {0, 60, 0}, {1, 3, 0.5f}, false},
    {"uniformly scaled body below a folder at rest", true, {}, {}, {1, 1, 1}, {0, 60, 0}, {2, 2, 2}, false},
};

class PlayerFrameTest : public World {
 protected:
  // A body placed as the case says, below a folder when the case has one.
  GameObject& placeBody(const FramePose& c) {
    Scene& s = load(R"({"objects": []})");
    GameObject& folder = s.createObject("Folder");
    GameObject& body = s.createObject("Body", c.parented ? &folder.transform : nullptr);
    folder.transform.setLocalPosition(c.parentAt);
    folder.transform.setLocalEulerAngles(c.parentEuler);
    folder.transform.setLocalScale(c.parentScale);
    body.transform.setLocalPosition({2, 0, -1});
    body.transform.setLocalEulerAngles(c.bodyEuler);
    body.transform.setLocalScale(c.bodyScale);
    return body;
  }
};

TEST_F(PlayerFrameTest, TheBodyFrameAnswersAsTheTransformDoes) {
  const Vec3 points[] = {{0, 0, 0}, {3, 0, 5}, {-7, 2, 1}, {0.5f, -1, -9}};
  for (const FramePose& c : kFramePoses) {
    GameObject& body = placeBody(c);
    const Transform& t = body.transform;

    BodyFrame f = BodyFrame::of(t);
    EXPECT_EQ(f.direct, c.direct) << c.name;
    expectNearVec(f.at, t.position(), std::string(c.name) + ": position");
    EXPECT_TRUE(sameTurn(f.turn, t.rotation())) << c.name;
    expectNearVec(f.forward(), t.forward(), std::string(c.name) + ": forward");
    expectNearVec(f.right(), t.right(), std::string(c.name) + ": right");
    for (Vec3 p : points) {
      expectNearVec(f.toLocal(p), t.inverseTransformPoint(p), std::string(c.name) + ": local point");
      EXPECT_NEAR(f.side(p), t.inverseTransformPoint(p).x, kFrameTolerance) << c.name << ": side";
      EXPECT_NEAR(f.depth(p), t.inverseTransformPoint(p).z, kFrameTolerance) << c.name << ": depth";
      expectNearVec(f.toWorld(p), t.transformPoint(p), std::string(c.name) + ": world point");
    }
    BodyFrame::moveTo(body.transform, {5, 0.25f, -6}, BodyFrame::worldIsLocal(t));
    expectNearVec(t.position(), {5, 0.25f, -6}, std::string(c.name) + ": moved");
    expectNearVec(BodyFrame::positionOf(t, BodyFrame::worldIsLocal(t)), t.position(),
                  std::string(c.name) + ": position read again");
  }
}

// A step turns the body and then runs from the frame the turn hands back, without reading the
// body again: that frame must be the one a fresh read gives, bit for bit.
// The unit-scale test reads bits: it must agree with comparing each float with 1.
TEST(PlayerFrameScale, TheBitTestForAUnitScaleAgreesWithTheFloatCompares) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float justOver = std::nextafter(1.0f, 2.0f);
  const Vec3 scales[] = {{1, 1, 1},   {1, 1, -1},      {-1, 1, 1},  {1, justOver, 1},
                         {0, 0, 0},   {-0.0f, 1, 1},   {1, nan, 1}, {2, 2, 2}};
  for (Vec3 s : scales)
    EXPECT_EQ(isOnes(s), s.x == 1 && s.y == 1 && s.z == 1) << s.x << " " << s.y << " " << s.z;
}

TEST_F(PlayerFrameTest, TheFrameAfterATurnIsTheBodyReadAfresh) {
  const float turns[] = {0.0f, 0.37f, -12.5f, 179.0f};
  for (const FramePose& c : kFramePoses) {
    for (float degrees : turns) {
      GameObject& body = placeBody(c);
      const BodyFrame before = BodyFrame::of(body.transform);
      const BodyFrame turned = before.turnedTo(BodyFrame::yaw(body.transform, degrees));
      const BodyFrame fresh = BodyFrame::of(body.transform);
      EXPECT_TRUE(sameBits(turned.at, fresh.at)) << c.name << " turned by " << degrees;
      EXPECT_TRUE(sameBits(turned.turn, fresh.turn)) << c.name << " turned by " << degrees;
      EXPECT_EQ(turned.direct, fresh.direct) << c.name;
      EXPECT_EQ(turned.local, fresh.local) << c.name;
    }
  }
}

// The yaw a step gives the body is the transform's own turn about its vertical, to the bit,
// from upright and tilted turns alike and for turns of every size.
TEST_F(PlayerFrameTest, AYawIsTheTransformsTurnAboutTheVerticalToTheBit) {
  const float turns[] = {0.0f, -0.0f, 1e-4f, 0.37f, -12.5f, 90.0f, -179.0f};
  for (const FramePose& c : kFramePoses) {
    for (float degrees : turns) {
      GameObject& body = placeBody(c);
      const Quat yawed = BodyFrame::yawed(body.transform, degrees);
      body.transform.rotate(Vec3(0, degrees, 0), Space::Self);
      EXPECT_TRUE(sameBits(yawed, body.transform.localRotation())) << c.name << " turned by " << degrees;
    }
  }
}

TEST_F(PlayerFrameTest, TheLevelLookIsLookRotationWithTheWorldUp) {
  const Vec3 directions[] = {
      {0, 0, 1},       {0, 0, -1},        {1, 0, 0},         {-1, 0, 0}, {3, -1, 4}, {-2, 5, -7},       {1e-3f, 0, -1},
      {-1e-3f, 0, -1}, {0.2f, -30, 0.1f}, {1e-5f, 1, 1e-5f}, {0, -2, 0}, {0, 0, 0},  {5, 0.5f, -1e-6f},
  };
  for (Vec3 d : directions) {
    Quat fast = levelLookRotation(d), slow = lookRotation(d);
    EXPECT_TRUE(sameTurn(fast, slow)) << d.x << " " << d.y << " " << d.z;
    EXPECT_NEAR(glm::length(fast), 1.0f, 1e-5f);
  }
}

// The head looks at a point a metre over the ball, its rest turn relative to the body kept,
// whatever carries the body and whatever the bones did since the last frame.
TEST_F(PlayerFrameTest, TheHeadLooksOverTheBallWhateverMovesTheBodyOrItsBones) {
  struct Case {
    const char* name;
    Vec3 folderAt, folderEuler;
    Vec3 bodyEuler;
    const char* bone;  // a bone changed before the frame, if any
    Vec3 boneEuler, boneScale;
  } cases[] = {
      {"below a folder at rest", {}, {}, {0, 10, 0}, nullptr, {}, {1, 1, 1}},
      {"below a turned folder", {2, 0, 1}, {0, 25, 0}, {0, -15, 0}, nullptr, {}, {1, 1, 1}},
      {"neck turned since", {}, {}, {0, 5, 0}, "Bip001 Neck", {10, 30, 0}, {1, 1, 1}},
      {"spine bent since, below a folder", {1, 0, 0}, {0, -20, 0}, {0, 0, 0}, "Bip001 Spine", {-15, 0, 8}, {1, 1, 1}},
      {"spine scaled since", {}, {}, {0, 0, 0}, "Bip001 Spine", {}, {1.2f, 1.2f, 1.2f}},
  };
  for (const Case& c : cases) {
    load(R"({"objects": [
      {"name": "Folder"},
      {"name": "Ball", "tag": "Ball", "position": [1, 0.11, 9],
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.11},
                      {"type": "Ball"}]},
      {"prefab": "Player", "name": "H1", "tag": "PlayerTeam1", "position": [0, 0, 0]}]})");
    Transform& body = obj("H1").transform;
    Player& p = comp<Player>("H1");
    p.state = Player_State::CELEBRATION;  // stands where it is
    Transform& head = *body.findDeep("Bip001 Head");
    frames(1);  // the bones are remembered as they are now
    Transform& folder = obj("Folder").transform;
    folder.setLocalPosition(c.folderAt);
    folder.setLocalEulerAngles(c.folderEuler);
    body.setParent(&folder, false);
    body.setLocalEulerAngles(c.bodyEuler);
    if (c.bone) {
      Transform& bone = *body.findDeep(c.bone);
      bone.setLocalEulerAngles(c.boneEuler);
      bone.setLocalScale(c.boneScale);
    }
    frames(1);
    Vec3 ballAt = comp<Ball>("Ball").transform().position();
    Quat expected = lookRotation(ballAt + Vec3(0, 1, 0) - head.position()) * p.initialRotation;
    EXPECT_TRUE(sameTurn(head.rotation(), expected)) << c.name;
    EXPECT_GT(glm::dot(head.forward(), glm::normalize(ballAt + Vec3(0, 1, 0) - head.position())), 0.9999f) << c.name;
  }
}

// The shortcut is remembered while the team's folder keeps its pose, and given up the frame it moves.
TEST_F(PlayerFrameTest, APlayerBelowAFolderThatMovesStaysOnTheGroundAndWatchesTheBall) {
  load(R"({"objects": [
    {"name": "Ball", "tag": "Ball", "position": [1, 0.11, 9],
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.11},
                    {"type": "Ball"}]},
    {"name": "Folder", "children": [{"prefab": "Player", "name": "H1", "tag": "PlayerTeam1"}]}]})");
  Player& p = comp<Player>("Folder/H1");
  p.state = Player_State::CELEBRATION;  // stands where it is
  frames(2);
  Transform& folder = obj("Folder").transform;
  folder.setLocalPosition({2, 0.5f, -1});
  folder.setLocalEulerAngles({0, 30, 0});
  frames(2);  // the head looks before the body is levelled: the second frame looks from the ground
  Transform& body = obj("Folder/H1").transform;
  expectNearVec(body.position(), {2, 0, -1}, "levelled to its height in the world");
  Transform& head = *body.findDeep("Bip001 Head");
  Vec3 toBall = comp<Ball>("Ball").transform().position() + Vec3(0, 1, 0) - head.position();
  EXPECT_TRUE(sameTurn(head.rotation(), lookRotation(toBall) * p.initialRotation));
}

}  // namespace
}  // namespace fb::test

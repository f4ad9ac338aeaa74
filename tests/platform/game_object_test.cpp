// World poses are kept between reads: whatever changes in the chain, a kept pose must equal,
// bit for bit, the pose of an identical chain that has never been read.
#include "support/test_world.h"

#include "platform/physics_scene.h"

#include <functional>
#include <random>
#include <vector>

namespace fb::test {
namespace {

class TransformCacheTest : public World {
 public:
  using World::engine;
  using World::obj;
};

const char* kTransformChain = R"({"objects": [
  {"name": "Top", "position": [1, 2, 3], "rotation": [0, 30, 0], "scale": 2, "children": [
    {"name": "Mid", "position": [0.5, 0, -1], "rotation": [10, 0, 5], "children": [
      {"name": "Leaf", "position": [0.25, 1, 0.75], "rotation": [0, -40, 20], "children": [
        {"name": "Tip", "position": [0, 0.5, 0.5], "rotation": [15, 0, 0], "scale": 0.5, "children": [
          {"name": "End", "position": [0.1, 0.2, 0.3], "rotation": [0, 5, 0]}]}]}]}]},
  {"name": "Other", "position": [-4, 0, 2], "rotation": [0, 90, 0]}
]})";

// Copies the tree below `from`, local values only, and notes the copy of `wanted`.
void copyTree(Scene& s, const Transform& from, Transform* parent, const Transform& wanted, Transform*& found) {
  Transform& c = s.createObject("copy", parent).transform;
  c.setLocalPosition(from.localPosition());
  c.setLocalRotation(from.localRotation());
  c.setLocalScale(from.localScale());
  if (&from == &wanted) found = &c;
  for (const Transform* child : from.children()) copyTree(s, *child, &c, wanted, found);
}

// The same transform in a copy of its whole tree that has never been read.
Transform& freshCopyOf(Scene& s, const Transform& t) {
  const Transform* root = &t;
  while (root->parent()) root = root->parent();
  Transform* found = nullptr;
  copyTree(s, *root, nullptr, t, found);
  return *found;
}

void expectSamePose(Scene& s, const Transform& kept) {
  Transform& fresh = freshCopyOf(s, kept);
  const Vec3 p(0.3f, -1.2f, 2.5f);
  EXPECT_TRUE(sameBits(kept.position(), fresh.position()));
  EXPECT_TRUE(sameBits(kept.rotation(), fresh.rotation()));
  EXPECT_TRUE(sameBits(kept.lossyScale(), fresh.lossyScale()));
  EXPECT_TRUE(sameBits(kept.localToWorld(), fresh.localToWorld()));
  EXPECT_TRUE(sameBits(kept.transformPoint(p), fresh.transformPoint(p)));
  EXPECT_TRUE(sameBits(kept.inverseTransformPoint(p), fresh.inverseTransformPoint(p)));
  EXPECT_TRUE(sameBits(kept.inverseTransformDirection(p), fresh.inverseTransformDirection(p)));
}

TEST_F(TransformCacheTest, AKeptPoseFollowsEveryChangeInItsChain) {
  struct Case {
    const char* name;
    std::function<void(TransformCacheTest&)> change;
  };
  const Case cases[] = {
      {"its own local position", [](auto& t) { t.obj("Top/Mid/Leaf").transform.setLocalPosition({2, 0, 0}); }},
      {"its parent's rotation", [](auto& t) { t.obj("Top/Mid").transform.rotate(Vec3(0, 25, 0)); }},
      {"the root's uniform scale", [](auto& t) { t.obj("Top").transform.setLocalScale(Vec3(3)); }},
      {"a scale that is not uniform", [](auto& t) { t.obj("Top").transform.setLocalScale({1, 2, 3}); }},
      {"the parent placed in the world", [](auto& t) { t.obj("Top/Mid").transform.setPosition({5, 5, 5}); }},
      // Below a group at the origin local values are taken as world ones: once the group moves
      // they must not be.
      {"a group at the origin above the root, which then moves", [](auto& t) {
         Transform& group = t.engine->scene()->createObject("Group").transform;
         Transform& leaf = t.obj("Top/Mid/Leaf").transform;
         t.obj("Top").transform.setParent(&group);
         (void)leaf.position();
         (void)leaf.inverseTransformPoint(Vec3(1, 2, 3));
         group.setLocalPosition({0, 0, 4});
         (void)leaf.rotation();
         group.setLocalRotation(quatFromEuler({0, 90, 0}));
       }},
      {"a new parent, keeping the world pose",
       [](auto& t) { t.obj("Top/Mid/Leaf").transform.setParent(&t.obj("Other").transform); }},
      {"a new parent that moves after a read", [](auto& t) {
         GameObject& other = t.obj("Other");
         Transform& leaf = t.obj("Top/Mid/Leaf").transform;
         other.transform.setLocalPosition({7, 0, 0});  // changed while nobody has read it
         leaf.setParent(&other.transform, false);
         (void)leaf.rotation();  // the one read that walks the chain without reading the parent
         other.transform.rotate(Vec3(0, 45, 0));
       }},
      // Bones keep their poses while the root moves read after read, then what lies below the
      // root changes.
      {"a still bone below a root that keeps moving, then that bone", [](auto& t) {
         Transform& top = t.obj("Top").transform;
         Transform& mid = t.obj("Top/Mid").transform;
         Transform& leaf = t.obj("Top/Mid/Leaf").transform;
         for (int i = 1; i <= 3; ++i) {
           top.setLocalPosition({static_cast<float>(i), 2, 3});
           top.rotate(Vec3(0, 10, 0));
           (void)leaf.position();
           (void)leaf.rotation();
           (void)mid.rotation();
         }
         mid.rotate(Vec3(5, 0, 0));
       }},
      {"a bone turning itself while the root moves", [](auto& t) {
         Transform& top = t.obj("Top").transform;
         Transform& leaf = t.obj("Top/Mid/Leaf").transform;
         for (int i = 1; i <= 3; ++i) {
           top.setLocalPosition({static_cast<float>(i), 2, 3});
           leaf.rotate(Vec3(0, 15, 0));
           (void)leaf.rotation();
           (void)leaf.position();
         }
         leaf.setLocalPosition({0, 0, 1});
       }},
      // Mid is the top of the skeleton below it: Tip, an inner bone, is placed from Mid's pose
      // with its own relative to Mid.
      {"the skeleton's top moving read after read, then a bone between", [](auto& t) {
         Transform& mid = t.obj("Top/Mid").transform;
         Transform& end = t.obj("Top/Mid/Leaf/Tip/End").transform;
         for (int i = 1; i <= 3; ++i) {
           mid.setLocalPosition({static_cast<float>(i), 0, -1});
           mid.rotate(Vec3(0, 10, 0));
           end.rotate(Vec3(0, 10, 0));  // a leaf turned every frame, as a head is
           (void)end.position();
           (void)end.rotation();
         }
         t.obj("Top/Mid/Leaf").transform.rotate(Vec3(0, 0, 30));
         (void)end.position();
         mid.rotate(Vec3(0, 10, 0));
       }},
      {"the tip's last child taken away",
       [](auto& t) { t.obj("Top/Mid/Leaf/Tip/End").transform.setParent(nullptr); }},
      {"the tip's last child taken away, then given back", [](auto& t) {
         Transform& tip = t.obj("Top/Mid/Leaf/Tip").transform;
         Transform& end = t.obj("Top/Mid/Leaf/Tip/End").transform;
         end.setParent(nullptr);
         (void)tip.position();
         end.setParent(&tip, false);
       }},
      {"a scale that is not uniform between the top and the tip",
       [](auto& t) { t.obj("Top/Mid/Leaf").transform.setLocalScale({1, 2, 1}); }},
      // A root, and a child of a group at the origin, take a new local pose as their world one
      // at once: what lies below must still follow every move, read or not in between.
      {"the root and then its group at the origin moving read after read", [](auto& t) {
         Transform& top = t.obj("Top").transform;
         Transform& mid = t.obj("Top/Mid").transform;
         Transform& end = t.obj("Top/Mid/Leaf/Tip/End").transform;
         for (int i = 1; i <= 2; ++i) {
           top.setLocalPosition({static_cast<float>(i), 2, 3});
           (void)end.position();
           top.setLocalRotation(quatFromEuler({0, 10.0f * static_cast<float>(i), 0}));
           top.setLocalPosition({static_cast<float>(i), 3, 3});
           (void)mid.rotation();
         }
         Transform& group = t.engine->scene()->createObject("Group").transform;
         top.setParent(&group);
         for (int i = 1; i <= 2; ++i) {
           top.setLocalRotation(quatFromEuler({0, 20.0f * static_cast<float>(i), 0}));
           (void)end.rotation();
           top.setLocalPosition({0, static_cast<float>(i), 0});
           (void)mid.position();
           top.setLocalPosition({1, static_cast<float>(i), 0});
         }
         group.setLocalPosition({0, 0, 4});
         (void)end.position();
         top.setLocalPosition({2, 2, 2});
       }},
      // Whether a child of a group is placed at once is kept from its last composition: the
      // group leaving the origin, or coming back to it, must show in the child's next move.
      {"a group leaving the origin and coming back while its child moves", [](auto& t) {
         Transform& top = t.obj("Top").transform;
         Transform& mid = t.obj("Top/Mid").transform;
         Transform& group = t.engine->scene()->createObject("Group").transform;
         top.setParent(&group);
         (void)mid.position();
         top.setLocalPosition({1, 2, 3});
         group.setLocalPosition({0, 0, 4});
         top.setLocalPosition({2, 2, 3});
         (void)top.position();
         top.setLocalPosition({3, 2, 3});
         (void)mid.position();
         group.setLocalPosition({0, 0, 0});
         (void)top.rotation();
         top.setLocalPosition({4, 2, 3});
         (void)mid.rotation();
         group.setLocalRotation(quatFromEuler({0, 30, 0}));
         top.setLocalRotation(quatFromEuler({0, 15, 0}));
       }},
      {"a bone lifted out of the chain under the same root", [](auto& t) {
         Transform& top = t.obj("Top").transform;
         Transform& leaf = t.obj("Top/Mid/Leaf").transform;
         for (int i = 1; i <= 2; ++i) {
           top.setLocalPosition({static_cast<float>(i), 2, 3});
           (void)leaf.position();
           (void)leaf.rotation();
         }
         leaf.setParent(&top, false);
         top.setLocalPosition({9, 2, 3});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene& s = load(kTransformChain);
    Transform& leaf = obj("Top/Mid/Leaf").transform;
    Transform& tip = obj("Top/Mid/Leaf/Tip").transform;
    Transform& end = obj("Top/Mid/Leaf/Tip/End").transform;
    expectSamePose(s, end);  // read, so every value is kept
    expectSamePose(s, tip);
    expectSamePose(s, leaf);
    uint32_t version = tip.poseVersion();
    leaf.setLocalPosition(leaf.localPosition());  // the same value is no change
    EXPECT_EQ(tip.poseVersion(), version);
    c.change(*this);
    EXPECT_NE(tip.poseVersion(), version);
    expectSamePose(s, end);  // the end first: the bones between may still be dirty
    expectSamePose(s, tip);
    expectSamePose(s, leaf);
    version = tip.poseVersion();
    expectSamePose(s, tip);  // reading changes nothing
    EXPECT_EQ(tip.poseVersion(), version);
  }
}

// A turn about the vertical alone takes a shorter way to its quaternion: it must land on the very
// bits of the full three-turn one.
TEST_F(TransformCacheTest, AYawAloneTurnsAsTheFullThreeTurnRotationDoes) {
  // Every sign of the half angle's sine and cosine, zero turns of either sign, the tiniest turn.
  const Vec3 turns[] = {{0, 0, 0},      {0, -0.0f, 0},   {0, 37.5f, 0},   {0, -179.9f, 0}, {0, 300, 0},
                        {0, -300, 0},   {0, 720.25f, 0}, {0, 360, 0},     {0, 1e-7f, 0},   {0, -1e-30f, 0},
                        {-0.0f, 12, 0}, {0, 12, -0.0f},  {3, 12, 0}};
  for (const Vec3& turn : turns) {
    SCOPED_TRACE(testing::Message() << turn.x << " " << turn.y << " " << turn.z);
    Scene& s = load(kTransformChain);
    Transform& top = obj("Top").transform;
    Transform& mid = obj("Top/Mid").transform;
    Transform& twin = s.createObject("twin", &top).transform;
    twin.setLocalRotation(mid.localRotation());
    mid.rotate(turn);
    twin.setLocalRotation(glm::normalize(twin.localRotation() * quatFromEuler(turn)));
    EXPECT_TRUE(sameBits(mid.localRotation(), twin.localRotation()));
    mid.setEulerAngles(turn);
    twin.setRotation(quatFromEuler(turn));
    EXPECT_TRUE(sameBits(mid.localRotation(), twin.localRotation()));
  }
}

// The axes are worked out without rotateVector's products by the axis's zeros and ones: they must
// be its very bits, signs of zero included, for unit turns and for turns with zero parts of
// either sign, where a dropped product could have left a zero of the other sign.
TEST_F(TransformCacheTest, TheAxesAreTheUnitVectorsRotatedBitForBit) {
  std::vector<Quat> turns = {Quat(1, 0, 0, 0),        Quat(-1, 0, 0, 0),        Quat(1, -0.0f, 0, -0.0f),
                             Quat(-0.0f, 1, -0.0f, 0), Quat(0, -0.0f, -1, 0),    Quat(-0.0f, 0, 0, 1),
                             Quat(0.5f, 0.5f, -0.5f, 0.5f), Quat(0.7071068f, 0, -0.7071068f, -0.0f)};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> part(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    Quat q(part(random), part(random), part(random), part(random));
    // Some with a zero part, of either sign, as a turn about one axis has.
    if (i % 4 == 1) q.x = i % 8 == 1 ? 0.0f : -0.0f;
    if (i % 4 == 2) q.z = i % 8 == 2 ? 0.0f : -0.0f;
    turns.push_back(glm::normalize(q));
  }
  Scene& s = load(kTransformChain);
  Transform& t = s.createObject("turned").transform;
  for (const Quat& q : turns) {
    SCOPED_TRACE(testing::Message() << q.w << " " << q.x << " " << q.y << " " << q.z);
    t.setLocalRotation(q);
    ASSERT_TRUE(sameBits(t.rotation(), q));
    EXPECT_TRUE(sameBits(t.forward(), rotateVector(q, kForward)));
    EXPECT_TRUE(sameBits(t.right(), rotateVector(q, kRight)));
    EXPECT_TRUE(sameBits(t.up(), rotateVector(q, kUp)));
  }
}

// A pose written in one go leaves the transform and everything below it as the two setters in a
// row do, and grows the version exactly when either part changed, whether the transform is placed
// at once (a root) or composed (a bone), in local values and in world ones.
TEST_F(TransformCacheTest, APoseWrittenInOneGoIsTheTwoSettersInARow) {
  struct Case {
    const char* name;
    Vec3 position;
    Quat rotation;
    bool changes;
  };
  const Quat kept = quatFromEuler({0, 30, 0}), turned = quatFromEuler({0, 31.5f, 0});
  const Case cases[] = {
      {"both", {1.25f, 2, 3}, turned, true},
      {"position only", {1.25f, 2, 3}, kept, true},
      {"rotation only", {1, 2, 3}, turned, true},
      {"neither", {1, 2, 3}, kept, false},
  };
  for (const Case& c : cases) {
    for (const char* path : {"Top", "Top/Mid/Leaf"}) {
      for (bool world : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << " on " << path << (world ? " in world values" : ""));
        Scene& s = load(kTransformChain);
        Transform& t = obj(path).transform;
        if (world) {
          t.setPosition(obj("Top").transform.localPosition());
          t.setRotation(kept);
        } else {
          t.setLocalPosition(obj("Top").transform.localPosition());
          t.setLocalRotation(kept);
        }
        Transform& end = obj("Top/Mid/Leaf/Tip/End").transform;
        (void)end.position();
        Transform& twin = freshCopyOf(s, t);
        (void)t.position();  // read, as a mirror of it would have
        const uint32_t version = t.poseVersion();
        if (world) {
          t.setPose(c.position, c.rotation);
          twin.setPosition(c.position);
          twin.setRotation(c.rotation);
        } else {
          t.setLocalPose(c.position, c.rotation);
          twin.setLocalPosition(c.position);
          twin.setLocalRotation(c.rotation);
        }
        EXPECT_EQ(t.poseVersion() != version, c.changes);
        EXPECT_TRUE(sameBits(t.position(), twin.position()));
        EXPECT_TRUE(sameBits(t.rotation(), twin.rotation()));
        expectSamePose(s, end);
      }
    }
  }
}

// Whether an object is active in the hierarchy is kept between asks: every change of an object's
// own flag, of a parent's, or of the parent itself must show at once, all the way down.
TEST_F(TransformCacheTest, KeptActivityFollowsFlagsAndParents) {
  struct Case {
    const char* name;
    std::function<void(TransformCacheTest&)> change;
    bool leafActive;
  };
  const Case cases[] = {
      {"nothing", [](auto&) {}, true},
      {"the root switched off", [](auto& t) { t.obj("Top").setActive(false); }, false},
      {"the root off and on again",
       [](auto& t) {
         t.obj("Top").setActive(false);
         (void)t.obj("Top/Mid/Leaf").activeInHierarchy();
         t.obj("Top").setActive(true);
       },
       true},
      {"moved below an inactive object",
       [](auto& t) {
         t.obj("Other").setActive(false);
         t.obj("Top/Mid").transform.setParent(&t.obj("Other").transform);
       },
       false},
      {"moved out from below an inactive one",
       [](auto& t) {
         t.obj("Top").setActive(false);
         (void)t.obj("Top/Mid/Leaf").activeInHierarchy();
         t.obj("Top/Mid").transform.setParent(&t.obj("Other").transform);
       },
       true},
      {"the middle switched off, then the root",
       [](auto& t) {
         t.obj("Top/Mid").setActive(false);
         t.obj("Top").setActive(false);
         t.obj("Top/Mid").setActive(true);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(kTransformChain);
    GameObject& leaf = obj("Top/Mid/Leaf");
    Transform* other = &obj("Other").transform;
    EXPECT_TRUE(leaf.activeInHierarchy());  // asked, so kept
    c.change(*this);
    EXPECT_EQ(leaf.activeInHierarchy(), c.leafActive);
    bool walked = leaf.activeSelf();
    for (Transform* t = leaf.transform.parent(); t; t = t->parent()) walked = walked && t->gameObject().activeSelf();
    EXPECT_EQ(leaf.activeInHierarchy(), walked);
    EXPECT_EQ(leaf.transform.root() == other, std::string(c.name).find("moved") == 0);
  }
}

// Whether a component casts to the type asked for is kept per dynamic type: asked again and
// again, in any order, a look-up must find exactly what a cast finds.
TEST_F(TransformCacheTest, ComponentLookUpsByBaseClassFindWhatACastFinds) {
  load(R"({"objects": [
    {"name": "Box", "components": [{"type": "Recorder"}, {"type": "BoxCollider"}]},
    {"name": "Ball", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]},
    {"name": "Plain", "components": [{"type": "Recorder"}]}
  ]})");
  struct Case {
    const char* object;
    const char* asked;
    std::function<Component*(GameObject&)> find;
    const char* expected;  // the type found, or "" for none
  };
  auto collider = [](GameObject& o) -> Component* { return o.getComponent<Collider>(); };
  auto body = [](GameObject& o) -> Component* { return o.getComponent<Rigidbody>(); };
  auto sphere = [](GameObject& o) -> Component* { return o.getComponent<SphereCollider>(); };
  const Case cases[] = {
      {"Box", "Collider", collider, "BoxCollider"},   {"Box", "Collider", collider, "BoxCollider"},
      {"Ball", "Collider", collider, "SphereCollider"}, {"Plain", "Collider", collider, ""},
      {"Box", "Rigidbody", body, ""},                  {"Ball", "Rigidbody", body, "Rigidbody"},
      {"Box", "SphereCollider", sphere, ""},           {"Ball", "SphereCollider", sphere, "SphereCollider"},
      {"Box", "Collider", collider, "BoxCollider"},   {"Plain", "Collider", collider, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object << " asked for " << c.asked);
    Component* found = c.find(obj(c.object));
    EXPECT_EQ(found ? found->type().name : std::string(), c.expected);
  }
}

}  // namespace
}  // namespace fb::test

// The generated models and clips (content/models, content/clips) load, match what the match
// expects of them (bone names, kit slots, clip lengths from the prefabs), and the sampling,
// blending and skinning built on them behave; bad files are reported, never thrown.
#include "platform/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation_player.h"
#include "platform/resources.h"

namespace fb {
namespace {

using nlohmann::json;

// Matched by exact spelling through findBone, which gives an index of 0 or more for a bone it
// finds. The test only asks that these names exist, so a model with extra bones still passes,
// while a renamed bone fails even if the skeleton keeps its shape.
const char* const kBones[] = {
    "Bip001",           "Bip001 Spine",     "Bip001 Neck",       "Bip001 Head",       "Bip001 L UpperArm",
    "Bip001 R UpperArm", "Bip001 L Forearm", "Bip001 R Forearm",  "Bip001 L Hand",     "Bip001 R Hand",
    "Bip001 L Thigh",   "Bip001 R Thigh",   "Bip001 L Calf",     "Bip001 R Calf",     "Bip001 L Foot",
    "Bip001 R Foot",
};
const char* const kKitSlots[] = {"shirt", "shorts", "socks", "skin", "hair", "boots", "number"};
// Each name is also a file name: Content::clip turns "walk" into clips/walk.json, and the name
// stored inside the file must be the same. "rest" and "walk" stand in both this list and the
// keeper one, so tests that join the lists visit them more than once.
const char* const kPlayerClips[] = {"rest", "rest_tired", "walk", "run", "pass", "shoot",
                                    "shoot2", "tackle", "alert", "win", "lose"};
const char* const kKeeperClips[] = {"gk_guard_rest",    "running",           "gk_save",
                                    "gk_save_down",     "gk_save_up",        "gk_raise_ball",
                                    "gk_throw_up",      "gk_clear_left_up",  "gk_clear_left_down",
                                    "gk_clear_right_up", "gk_clear_right_down", "rest",
                                    "walk"};

std::string contentPath(const std::string& relative) { return std::string(FB_CONTENT_DIR) + "/" + relative; }

// Loaded once for the whole run: the files do not change under the tests.
struct Content {
  // A load that fails does not stop the construction. The error stays inside the Loaded value
  // until a test asks ok(), so a broken ball file leaves the humanoid tests running.
  Loaded<ModelData> humanoid = loadModel(contentPath("models/humanoid.json"));
  Loaded<ModelData> ball = loadModel(contentPath("models/ball.json"));
  Loaded<ModelData> goal = loadModel(contentPath("models/goal.json"));
  // A std::map keeps its elements in place when others are added. Tests rely on that: they hold a
  // reference to one clip while asking for the next, which a vector that grows would leave
  // dangling.
  std::map<std::string, Loaded<ClipData>> clips;

  // Loads (and binds to the humanoid) the clip on first use.
  const Loaded<ClipData>& clip(const std::string& name) {
    // Failures are kept as well as successes, so a bad clip is read once and then gives the same
    // error to each test that asks for it.
    auto it = clips.find(name);
    if (it != clips.end()) return it->second;
    Loaded<ClipData> c = loadClip(contentPath("clips/" + name + ".json"));
    // Binding needs both files. If the humanoid is broken the clip is stored unbound, and
    // sampleClip refuses it rather than pairing tracks with bones that are not there.
    if (c.ok() && humanoid.ok()) {
      std::string err = bindClip(c.value(), humanoid.value());
      // A clip that loads but does not fit the humanoid is stored as a failure, so callers need
      // only one ok() check to cover both reading and binding.
      if (!err.empty()) c = Loaded<ClipData>::failure(err);
    }
    return clips.emplace(name, std::move(c)).first->second;
  }
};

Content& content() {
  // Built on the first call, not before main, so the model files are read inside the first test
  // that needs them and later tests share the result.
  static Content c;
  return c;
}

// Tests that need the humanoid start with this, so a broken file fails them cleanly.
#define ASSERT_HUMANOID() ASSERT_TRUE(content().humanoid.ok()) << content().humanoid.error()

// Call this only after ASSERT_HUMANOID has passed in the same test, since it takes the value
// without looking at ok().
const ModelData& humanoid() { return content().humanoid.value(); }

// A clip bound to the humanoid; an empty (unbound) one after reporting a failure, which
// sampling refuses.
const ClipData& clip(const std::string& name) {
  // Static because the function returns a reference, which must outlive the call. The check below
  // is an EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
  // function that returns one; the test goes on with the empty clip.
  static const ClipData kNone;
  const Loaded<ClipData>& c = content().clip(name);
  EXPECT_TRUE(c.ok()) << c.error();
  return c.ok() ? c.value() : kNone;
}

// The clips the prefabs declare: name -> (length, wrap), from every Animation component.
struct PrefabClip {
  // Zero when the prefab leaves the length out, which the comparison with the clip file then
  // reports, as a clip's length must be above 0.
  float length;
  // "Once" when the prefab gives none. Only the exact text "Loop" counts as looping in the
  // comparison; other wraps are expected on a clip that does not loop.
  std::string wrap;
  std::string prefab;
};

// Several prefabs may declare the same clip, so each name maps to a list of uses rather than to
// one entry. The folder is read again on each call.
std::map<std::string, std::vector<PrefabClip>> prefabClips() {
  std::map<std::string, std::vector<PrefabClip>> out;
  // The order of directory entries is unspecified, but the map sorts by clip name, so tests walk
  // the names in the same order on each run. A missing folder makes the iterator throw, which
  // gtest reports as a failure of the calling test.
  for (const auto& entry : std::filesystem::directory_iterator(contentPath("prefabs"))) {
    if (entry.path().extension() != ".json") continue;
    std::optional<std::string> text = readFile(entry.path().string());
    // The last argument turns exceptions off: bad syntax gives a discarded value, and an
    // unreadable file gives a null one. Neither is an object, so the single check below reports
    // both.
    json j = text ? json::parse(*text, nullptr, false) : json();
    EXPECT_TRUE(j.is_object()) << entry.path();
    // EXPECT does not stop the function, so a bad file has to be skipped here as well. A prefab
    // with no components is passed over without a failure.
    if (!j.is_object() || !j.contains("components")) continue;
    for (const json& comp : j["components"]) {
      if (comp.value("type", "") != "Animation" || !comp.contains("clips")) continue;
      for (const json& c : comp["clips"])
        out[c.value("name", "")].push_back(
            {c.value("length", 0.0f), c.value("wrap", "Once"), entry.path().filename().string()});
    }
  }
  return out;
}

// The dot product of two unit quaternions is the cosine of half the angle between them. The
// absolute value is there because q and -q are the same turn, and the min because rounding can
// push the dot just above 1, where acos gives NaN. Identity against 90 degrees about y: dot
// 0.7071, acos 45 degrees, doubled to 90.
float quatAngle(Quat a, Quat b) { return 2 * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))); }

// The tolerance is on the cosine of the half angle, not on the angle, and so is wider than it
// looks: 1e-5 lets through about 0.5 degrees, 1e-4 about 1.6 degrees. Both quaternions must have
// unit length for this to hold.
bool sameRotation(Quat a, Quat b, float tolerance = 1e-5f) { return std::fabs(glm::dot(a, b)) >= 1 - tolerance; }

bool near(Vec3 a, Vec3 b, float tolerance = 1e-5f) { return glm::length(a - b) <= tolerance; }

// The ASSERT on the sizes keeps the loop inside both poses, but it leaves only this helper: the
// calling test records the failure and goes on.
void expectPosesEqual(const Pose& a, const Pose& b, float tolerance = 1e-5f) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Zero needs its own path. The dot of a quaternion with itself can round to just under 1, so
    // the tolerant check could fail on equal poses, and it would also accept -q for q. Here the
    // components themselves must be equal.
    if (tolerance == 0) {  // exactly
      EXPECT_TRUE(a.rotations[i] == b.rotations[i]) << "bone " << i;
      EXPECT_TRUE(a.translations[i] == b.translations[i]) << "bone " << i;
      continue;
    }
    EXPECT_TRUE(sameRotation(a.rotations[i], b.rotations[i], tolerance)) << "bone " << i;
    EXPECT_TRUE(near(a.translations[i], b.translations[i], tolerance)) << "bone " << i;
  }
}

// ---- the generated content ---------------------------------------------------------------

TEST(ModelContent, HumanoidHasTheNamedBonesKitSlotsAndSize) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  for (const char* b : kBones) EXPECT_GE(m.findBone(b), 0) << b;
  for (const char* s : kKitSlots) {
    const Submesh* sub = m.findSubmesh(s);
    ASSERT_NE(sub, nullptr) << s;
    EXPECT_GT(sub->indexCount, 0u) << s;
  }
  EXPECT_TRUE(m.skinned());
  EXPECT_LT(m.triangleCount(), 1000u);
  EXPECT_EQ(m.inverseBind.size(), m.bones.size());
  float low = 1e9f, high = -1e9f;
  for (const Vertex& v : m.vertices) {
    low = std::min(low, v.position.y);
    high = std::max(high, v.position.y);
    EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-5f);
  }
  EXPECT_NEAR(low, 0.0f, 0.005f);  // feet on the ground
  EXPECT_NEAR(high, 1.80f, 0.05f);
  // Facing +z with the right side at +x.
  const Pose rest = restPose(m);
  std::vector<Mat4> world(m.bones.size());
  // Bones are stored relative to their parents, so the rest pose has to be combined down the
  // skeleton before a hand can be placed in the model. Column 3 of a glm matrix is its
  // translation, and the opposite signs of x asked of the two hands catch a mirrored model.
  ASSERT_TRUE(computeBoneWorld(m, rest, world));
  EXPECT_GT(world[static_cast<std::size_t>(m.findBone("Bip001 R Hand"))][3].x, 0.1f);
  EXPECT_LT(world[static_cast<std::size_t>(m.findBone("Bip001 L Hand"))][3].x, -0.1f);
  // The foremost vertex of the whole model, not of the feet alone. It must lie more than 0.15 in
  // front of the origin, which a body facing the other way is not expected to reach.
  float toeZ = -1;
  for (const Vertex& v : m.vertices) toeZ = std::max(toeZ, v.position.z);
  EXPECT_GT(toeZ, 0.15f);
}

TEST(ModelContent, NumberSlotIsAQuadAcrossTheBackWithFullUvs) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  const Submesh* sub = m.findSubmesh("number");
  ASSERT_NE(sub, nullptr);
  Vec2 lo(1e9f), hi(-1e9f);
  // A submesh is a range in the model's shared index list, so vertices are reached through
  // m.indices; firstIndex is a position in that list and not a vertex number.
  for (std::uint32_t i = sub->firstIndex; i < sub->firstIndex + sub->indexCount; ++i) {
    const Vertex& v = m.vertices[m.indices[i]];
    lo = glm::min(lo, v.uv);
    hi = glm::max(hi, v.uv);
    EXPECT_LT(v.normal.z, -0.99f);  // faces backward
    EXPECT_LT(v.position.z, -0.1f);
    EXPECT_GT(v.position.y, 1.0f);
  }
  // Compared exactly, without a tolerance: the smallest and largest coordinates must be 0 and 1
  // themselves, so the quad spans the whole texture from edge to edge.
  EXPECT_EQ(lo, Vec2(0, 0));
  EXPECT_EQ(hi, Vec2(1, 1));
}

// cross(b - a, c - a) is the front: it agrees with the vertex normals.
void expectOutwardWinding(const ModelData& m) {
  std::size_t agree = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vertex& a = m.vertices[m.indices[i]];
    const Vertex& b = m.vertices[m.indices[i + 1]];
    const Vertex& c = m.vertices[m.indices[i + 2]];
    // The order of the corners decides the direction. In kOneBoneModel the triangle 0, 2, 1 has a
    // = (0,0,0), b = (0,0,1) and c = (1,0,0), giving the cross product (0,1,0), the same way as
    // its normals; the order 0, 1, 2 would give (0,-1,0).
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    // The three normals are added so that a triangle on a rounded surface is judged by their
    // common direction. The comparison is strict, so a triangle with no area has a zero cross
    // product and counts as not agreeing.
    if (glm::dot(n, a.normal + b.normal + c.normal) > 0) ++agree;
  }
  EXPECT_EQ(agree, m.triangleCount()) << m.name;
}

TEST(ModelContent, TrianglesFaceTheirNormals) {
  ASSERT_HUMANOID();
  expectOutwardWinding(humanoid());
  ASSERT_TRUE(content().ball.ok()) << content().ball.error();
  expectOutwardWinding(content().ball.value());
}

TEST(ModelContent, BallIsATwoColourSphereOfRadiusElevenCentimetres) {
  const Loaded<ModelData>& ball = content().ball;
  ASSERT_TRUE(ball.ok()) << ball.error();
  EXPECT_FALSE(ball->skinned());
  EXPECT_TRUE(ball->hasColors);
  EXPECT_LT(ball->triangleCount(), 1000u);
  int dark = 0, light = 0;
  for (const Vertex& v : ball->vertices) {
    // Measured from the origin, so this fixes the centre of the ball as well as its radius.
    EXPECT_NEAR(glm::length(v.position), 0.11f, 1e-4f);
    (v.color.x < 0.5f ? dark : light)++;
  }
  EXPECT_GT(dark, 0);
  EXPECT_GT(light, dark);
  EXPECT_NE(ball->findSubmesh("panel_dark"), nullptr);
  EXPECT_NE(ball->findSubmesh("panel_light"), nullptr);
}

TEST(ModelContent, GoalMouthIsThreeByTwoWithTheNetBehind) {
  const Loaded<ModelData>& goal = content().goal;
  ASSERT_TRUE(goal.ok()) << goal.error();
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vertex& v : goal->vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  EXPECT_NEAR(lo.y, 0.0f, 1e-3f);
  // The expected value is -1.22 and the tolerance 0.011, so the rearmost vertex may lie between
  // -1.231 and -1.209.
  EXPECT_NEAR(lo.z, -1.2f - 0.02f, 0.011f);  // back bars just behind the net
  EXPECT_LT(hi.z, 0.06f);                    // nothing in front of the posts
  EXPECT_NEAR(hi.x, 1.5f + 0.1f, 0.011f);    // posts outside the 3 m mouth
  EXPECT_NEAR(hi.y, 2.1f, 0.011f);           // crossbar over the 2 m mouth
  const Submesh* net = goal->findSubmesh("net");
  ASSERT_NE(net, nullptr);
  // Only vertices the net's own triangles use are looked at. They may pass the mouth's half width
  // of 1.5 and height of 2 by no more than 2 cm and 1 cm, which keeps the net from showing outside
  // the frame.
  for (std::uint32_t i = net->firstIndex; i < net->firstIndex + net->indexCount; ++i) {
    const Vec3& p = goal->vertices[goal->indices[i]].position;
    EXPECT_LE(std::fabs(p.x), 1.52f);
    EXPECT_LE(p.y, 2.01f);
    EXPECT_LE(p.z, 0.01f);
  }
  EXPECT_NE(goal->findSubmesh("frame"), nullptr);
}

TEST(ClipContent, EveryNamedClipLoadsWithATrackPerBone) {
  ASSERT_HUMANOID();
  std::vector<std::string> names(std::begin(kPlayerClips), std::end(kPlayerClips));
  names.insert(names.end(), std::begin(kKeeperClips), std::end(kKeeperClips));
  // Names from the prefabs join the fixed lists, so a clip newly used by a prefab is checked
  // without touching this file. A repeated name costs little, as the clip is already loaded.
  for (const auto& [name, uses] : prefabClips()) names.push_back(name);
  const ModelData& m = humanoid();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Loaded<ClipData>& c = content().clip(name);
    ASSERT_TRUE(c.ok()) << c.error();
    EXPECT_EQ(c->name, name);
    // After binding, the tracks stand in bone order with one for each bone, so the same index
    // serves for both. The sampling tests below depend on this when they compare tracks[b] with
    // pose.rotations[b].
    ASSERT_EQ(c->tracks.size(), m.bones.size());
    for (std::size_t b = 0; b < m.bones.size(); ++b) EXPECT_FALSE(c->tracks[b].rotations.empty());
    // Every clip moves its root (grounding keeps the lowest point on the floor).
    EXPECT_EQ(c->tracks[0].bone, "Bip001");
    // One key more than 1 mm from the root's rest place is enough.
    bool moved = false;
    for (const TranslationKey& k : c->tracks[0].translations)
      moved = moved || !near(k.value, m.bones[0].restTranslation, 1e-3f);
    EXPECT_TRUE(moved);
  }
}

TEST(ClipContent, LengthsAndWrapsMatchThePrefabs) {
  ASSERT_HUMANOID();
  std::map<std::string, std::vector<PrefabClip>> prefabs = prefabClips();
  // With no prefabs found the loop below would check nothing and the test would pass, so an empty
  // result has to fail here.
  ASSERT_FALSE(prefabs.empty());
  for (const auto& [name, uses] : prefabs) {
    const Loaded<ClipData>& c = content().clip(name);
    ASSERT_TRUE(c.ok()) << c.error();
    // There is one clip file however many prefabs use it, so two prefabs that declare different
    // lengths for the same name cannot both pass.
    for (const PrefabClip& use : uses) {
      SCOPED_TRACE(name + " in " + use.prefab);
      EXPECT_NEAR(c->length, use.length, 1e-4f);
      EXPECT_EQ(c->loop, use.wrap == "Loop");
      for (const ClipMark& mark : c->marks) {
        EXPECT_GE(mark.time, 0.0f);
        EXPECT_LE(mark.time, c->length);
      }
    }
  }
}

TEST(ClipContent, LoopingClipsEndOnTheirFirstKey) {
  ASSERT_HUMANOID();
  int loops = 0;
  std::vector<std::string> names(std::begin(kPlayerClips), std::end(kPlayerClips));
  names.insert(names.end(), std::begin(kKeeperClips), std::end(kKeeperClips));
  for (const auto& [name, uses] : prefabClips()) names.push_back(name);
  for (const std::string& name : names) {
    const ClipData& c = clip(name);
    if (!c.loop) continue;
    ++loops;
    for (const BoneTrack& t : c.tracks) {
      SCOPED_TRACE(name + " " + t.bone);
      // A track with one key holds the same value at any time and cannot jump at the wrap. With
      // more keys the first must be at 0, the last at the clip's length, and both must hold the
      // same turn, or the bone would snap each time the clip starts again.
      if (t.rotations.size() > 1) {
        EXPECT_EQ(t.rotations.front().time, 0.0f);
        EXPECT_NEAR(t.rotations.back().time, c.length, 1e-5f);
        EXPECT_TRUE(sameRotation(t.rotations.front().value, t.rotations.back().value, 1e-6f));
      }
      if (t.translations.size() > 1) {
        EXPECT_NEAR(t.translations.back().time, c.length, 1e-5f);
        EXPECT_TRUE(near(t.translations.front().value, t.translations.back().value, 1e-6f));
      }
    }
  }
  // Guards against a run in which no clip was marked as looping and nothing above was compared. A
  // name that occurs in several of the lists is counted each time.
  EXPECT_GE(loops, 8);
}

// ---- sampling ----------------------------------------------------------------------------

TEST(ClipSampling, AtAKeyGivesTheKey) {
  ASSERT_HUMANOID();
  // This clip does not loop, which matters for a key at the very end: its time is clamped to the
  // length, while in a looping clip it would wrap round to the start.
  const ClipData& c = clip("shoot");
  // The pose must already have one entry per bone, because sampleClip refuses a pose of another
  // size; starting from the rest pose gives it the right one.
  Pose pose = restPose(humanoid());
  for (std::size_t b = 0; b < c.tracks.size(); ++b) {
    for (const RotationKey& k : c.tracks[b].rotations) {
      ASSERT_TRUE(sampleClip(c, k.time, pose));
      EXPECT_TRUE(sameRotation(pose.rotations[b], k.value, 1e-6f)) << c.tracks[b].bone << " at " << k.time;
    }
    for (const TranslationKey& k : c.tracks[b].translations) {
      ASSERT_TRUE(sampleClip(c, k.time, pose));
      EXPECT_TRUE(near(pose.translations[b], k.value, 1e-6f)) << c.tracks[b].bone << " at " << k.time;
    }
  }
}

TEST(ClipSampling, BetweenKeysIsNormalisedAndBetweenThem) {
  ASSERT_HUMANOID();
  const ClipData& c = clip("tackle");
  Pose pose = restPose(humanoid());
  int checked = 0;
  for (std::size_t b = 0; b < c.tracks.size(); ++b) {
    const auto& keys = c.tracks[b].rotations;
    for (std::size_t k = 1; k < keys.size(); ++k) {
      const RotationKey& a = keys[k - 1];
      const RotationKey& z = keys[k];
      ASSERT_TRUE(sampleClip(c, 0.5f * (a.time + z.time), pose));
      Quat q = pose.rotations[b];
      // Averaging two quaternions component by component gives one shorter than 1, so this fails
      // if the sampler interpolates that way without normalising afterwards.
      EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
      float span = quatAngle(a.value, z.value);
      EXPECT_LE(quatAngle(a.value, q), span + 1e-4f);
      EXPECT_LE(quatAngle(q, z.value), span + 1e-4f);
      // The midpoint is chosen because there a normalised average and a true slerp give the same
      // turn, so the test holds for either method.
      EXPECT_NEAR(quatAngle(a.value, q), quatAngle(q, z.value), 1e-3f);  // halfway
      ++checked;
    }
  }
  // Makes sure that enough pairs of keys were compared; a clip with a single key per bone would
  // skip the inner loop altogether.
  EXPECT_GT(checked, 20);
}

TEST(ClipSampling, LoopsWrapAndOnceClipsClamp) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  Pose a = restPose(m), b = restPose(m);
  const ClipData& run = clip("run");
  ASSERT_TRUE(run.loop);
  for (float t : {0.0f, 0.13f, 0.5f}) {
    sampleClip(run, t, a);
    sampleClip(run, t + run.length, b);
    expectPosesEqual(a, b, 1e-4f);
    // Two lengths back gives a negative time, where a plain fmod would leave a negative remainder.
    // Adding or taking away whole lengths also rounds the float a little, hence the tolerance here
    // and the exact comparison for the clamped clip below.
    sampleClip(run, t - 2 * run.length, b);
    expectPosesEqual(a, b, 1e-4f);
  }
  const ClipData& shoot = clip("shoot");
  ASSERT_FALSE(shoot.loop);
  sampleClip(shoot, 0, a);
  sampleClip(shoot, -1, b);
  expectPosesEqual(a, b, 0);
  sampleClip(shoot, shoot.length, a);
  sampleClip(shoot, shoot.length + 5, b);
  expectPosesEqual(a, b, 0);
}

// A single-bone model and clip written by hand, for exact expectations.
const char* const kOneBoneModel = R"({"bones": [{"name": "b", "parent": -1, "t": [0, 1, 0], "r": [0, 0, 0, 1]}],
  "positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0],
  "joints": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "weights": [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0],
  "submeshes": [{"material": "m", "indices": [0, 2, 1]}]})";

TEST(ClipSampling, ALoopWithKeysShortOfItsEndsInterpolatesAcrossTheWrap) {
  Loaded<ModelData> m = parseModel(kOneBoneModel, "one.json");
  ASSERT_TRUE(m.ok()) << m.error();
  // Keys at 0.2 (identity) and 0.6 (90 degrees about y); the wrap runs 0.6 -> 1.2.
  const float h = std::sqrt(0.5f);
  // Rotation keys are written as time, x, y, z, w, so h in the y and w places is sin 45 and cos
  // 45, a turn of 90 degrees. The Quat constructor used below takes w first, which makes Quat(1,
  // 0, 0, 0) the identity.
  std::string text = R"({"name": "c", "length": 1, "loop": true, "tracks": [{"bone": "b",
    "rotations": [[0.2, 0, 0, 0, 1], [0.6, 0, )" + std::to_string(h) + ", 0, " + std::to_string(h) + "]]}]}";
  Loaded<ClipData> c = parseClip(text, "c.json");
  ASSERT_TRUE(c.ok()) << c.error();
  ASSERT_EQ(bindClip(c.value(), m.value()), "");
  Pose pose = restPose(m.value());
  // The stretch across the wrap lasts 0.6: from the key at 0.6 to the one at 0.2 in the next
  // round, which is 1.2. Time 0.9 is 0.3 into it, half way, leaving 45 of the 90 degrees. Time 0
  // counts as 1.0, which is 0.4 into it, so a third of the turn is left: 30 degrees.
  ASSERT_TRUE(sampleClip(c.value(), 0.9f, pose));  // halfway back from 90 to 0 degrees
  EXPECT_NEAR(glm::degrees(quatAngle(pose.rotations[0], Quat(1, 0, 0, 0))), 45.0f, 0.01f);
  ASSERT_TRUE(sampleClip(c.value(), 0.0f, pose));  // two thirds of the way back
  EXPECT_NEAR(glm::degrees(quatAngle(pose.rotations[0], Quat(1, 0, 0, 0))), 30.0f, 0.01f);
  EXPECT_TRUE(near(pose.translations[0], Vec3(0, 1, 0)));  // no translation keys: the rest one
}

TEST(ClipSampling, UnboundClipsAndMissizedPosesAreRefused) {
  ASSERT_HUMANOID();
  // Loaded directly because content().clip would hand back a clip already bound to the humanoid.
  Loaded<ClipData> raw = loadClip(contentPath("clips/walk.json"));
  ASSERT_TRUE(raw.ok()) << raw.error();
  Pose pose = restPose(humanoid());
  Pose before = pose;
  EXPECT_FALSE(sampleClip(raw.value(), 0.1f, pose));
  // Refusing must also leave the pose alone, so a caller that ignores the result keeps its last
  // good pose rather than a half-written one.
  expectPosesEqual(pose, before, 0);
  Pose small;
  small.rotations.resize(3);
  small.translations.resize(3);
  EXPECT_FALSE(sampleClip(clip("walk"), 0.1f, small));
}

TEST(ClipSampling, PerFrameWorkKeepsItsBuffers) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  Pose a = restPose(m), b = restPose(m), out = restPose(m);
  PoseBlender blender(m);
  std::vector<Mat4> world(m.bones.size()), skin(m.bones.size());
  // The addresses of the storage are noted before the loop. If a call resized a vector past its
  // capacity or swapped in a new one, its address would be expected to change, which the
  // comparison after the loop reports as work that allocates on each frame.
  const void* buffers[] = {a.rotations.data(), a.translations.data(), out.rotations.data(), world.data(), skin.data()};
  for (int frame = 0; frame < 50; ++frame) {
    float t = 0.02f * static_cast<float>(frame);
    sampleClip(clip("run"), t, a);
    sampleClip(clip("walk"), t, b);
    blendPoses(a, b, 0.3f, out);
    blender.begin();
    blender.addClip(clip("run"), t, 0.7f);
    blender.add(b, 0.3f);
    blender.end(out);
    computeSkinning(m, out, world, skin);
  }
  const void* after[] = {a.rotations.data(), a.translations.data(), out.rotations.data(), world.data(), skin.data()};
  EXPECT_TRUE(std::equal(std::begin(buffers), std::end(buffers), std::begin(after)));
}

// ---- blending ----------------------------------------------------------------------------

TEST(ClipBlend, WeightZeroAndOneGiveEachPose) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  Pose a = restPose(m), b = restPose(m), out = restPose(m);
  sampleClip(clip("run"), 0.1f, a);
  sampleClip(clip("shoot"), 0.4f, b);
  // At weights 0 and 1 the result must equal the input component by component, so an animation
  // that is fully in or fully out is not altered by the blending arithmetic.
  ASSERT_TRUE(blendPoses(a, b, 0, out));
  expectPosesEqual(out, a, 0);
  ASSERT_TRUE(blendPoses(a, b, 1, out));
  expectPosesEqual(out, b, 0);
  ASSERT_TRUE(blendPoses(a, b, 0.5f, out));
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_NEAR(glm::length(out.rotations[i]), 1.0f, 1e-5f);
    EXPECT_NEAR(quatAngle(a.rotations[i], out.rotations[i]), quatAngle(out.rotations[i], b.rotations[i]), 1e-3f);
  }
  Pose c = a;
  // The output is also the first input here, so blendPoses has to read what it needs of a bone
  // before writing it.
  ASSERT_TRUE(blendPoses(c, b, 1, c));  // in place
  expectPosesEqual(c, b, 0);
  Pose wrong;
  EXPECT_FALSE(blendPoses(a, wrong, 0.5f, out));
}

TEST(ClipBlend, TheBlenderFollowsThePlayersCrossFade) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  // Copied in the order in which they are added to the player below: clips[0] is the run and
  // clips[1] the walk in the samples that follow.
  const std::vector<ClipData> clips = {clip("run"), clip("walk")};
  AnimationPlayer player;
  player.addClip("run", clips[0].length, WrapMode::Loop);
  player.addClip("walk", clips[1].length, WrapMode::Loop);
  PoseBlender blender(m);
  Pose out = restPose(m), a = restPose(m), b = restPose(m);

  // The result is the number of clips that took part. Through this test it goes 0 with nothing
  // playing, 1 for the run, 2 during the fade and 1 again when only the walk is left.
  EXPECT_EQ(blender.fromPlayer(player, clips, out), 0);  // nothing playing: the rest pose
  expectPosesEqual(out, restPose(m));

  player.play("run");
  player.update(0.125f);
  EXPECT_EQ(blender.fromPlayer(player, clips, out), 1);
  sampleClip(clips[0], 0.125f, a);
  expectPosesEqual(out, a);

  // Powers of two keep the fade weights exact: halfway through a 0.5 s fade.
  player.crossFade("walk", 0.5f);
  // A step of 0.25 in a fade of 0.5 puts both weights at exactly 0.5, which is why they can be
  // compared without a tolerance.
  player.update(0.25f);
  ASSERT_EQ(player.clip("run")->weight(), 0.5f);
  ASSERT_EQ(player.clip("walk")->weight(), 0.5f);
  EXPECT_EQ(blender.fromPlayer(player, clips, out), 2);
  // The run keeps playing while it fades out, so the expected poses are sampled at the times the
  // player reports rather than at fixed ones.
  sampleClip(clips[0], player.clip("run")->time(), a);
  sampleClip(clips[1], player.clip("walk")->time(), b);
  Pose half = restPose(m);
  blendPoses(a, b, 0.5f, half);  // with equal weights the normalised sum is the slerp midpoint
  expectPosesEqual(out, half, 1e-4f);

  // The second quarter second completes the fade. The run must be gone from the result altogether,
  // not merely carry a small weight.
  player.update(0.25f);
  EXPECT_EQ(blender.fromPlayer(player, clips, out), 1);
  sampleClip(clips[1], player.clip("walk")->time(), b);
  expectPosesEqual(out, b);
}

TEST(ClipBlend, WeightsBelowOneRiseOutOfTheRestPose) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  PoseBlender blender(m);
  Pose a = restPose(m), out = restPose(m), expect = restPose(m);
  sampleClip(clip("win"), 0.4f, a);
  blender.begin();
  // The weights add up to only 0.5, and the rest pose has to fill the other half. The expected
  // pose is therefore an even blend of rest and clip, not the clip at full strength.
  blender.add(a, 0.5f);
  blender.end(out);
  blendPoses(restPose(m), a, 0.5f, expect);
  expectPosesEqual(out, expect, 1e-4f);
}

// ---- skinning ----------------------------------------------------------------------------

TEST(ModelSkinning, TheRestPoseSkinsToIdentity) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  std::vector<Mat4> world(m.bones.size()), skin(m.bones.size());
  // A skinning matrix takes a vertex out of the bone's rest place and into its present one. When
  // the pose is the rest pose the two cancel, so anything but the identity means the stored
  // inverse bind matrices do not match the bones.
  ASSERT_TRUE(computeSkinning(m, restPose(m), world, skin));
  for (const Mat4& s : skin)
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(s[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
  for (const Vertex& v : m.vertices) EXPECT_TRUE(near(skinPosition(v, skin), v.position, 1e-5f));
}

TEST(ModelSkinning, TurningABoneMovesWhatHangsOnIt) {
  ASSERT_HUMANOID();
  const ModelData& m = humanoid();
  const int forearm = m.findBone("Bip001 R Forearm");
  const int hand = m.findBone("Bip001 R Hand");
  const int head = m.findBone("Bip001 Head");
  ASSERT_GE(forearm, 0);
  Pose pose = restPose(m);
  // Elbow bent 90 degrees: the hand comes forward.
  pose.rotations[static_cast<std::size_t>(forearm)] = angleAxis(-90, kRight);
  std::vector<Mat4> world(m.bones.size()), skin(m.bones.size());
  ASSERT_TRUE(computeSkinning(m, pose, world, skin));
  Vec3 elbow = world[static_cast<std::size_t>(forearm)][3];
  int handVerts = 0, headVerts = 0;
  for (const Vertex& v : m.vertices) {
    Vec3 p = skinPosition(v, skin);
    // Only vertices that hang wholly on one bone are used. Those shared between bones are drawn
    // partly each way, so neither the fixed distance from the elbow nor the unmoved head would
    // hold for them.
    if (v.weights[0] == 1 && v.joints[0] == hand) {
      ++handVerts;
      EXPECT_GT(p.z, v.position.z + 0.1f);                                            // forward
      EXPECT_NEAR(glm::length(p - elbow), glm::length(v.position - elbow), 1e-4f);  // rigid about the elbow
    }
    if (v.weights[0] == 1 && v.joints[0] == head) {
      ++headVerts;
      EXPECT_TRUE(near(p, v.position));
    }
  }
  // Without these counts the checks in the loop could pass because no vertex matched, for instance
  // if hand vertices kept their full weight in a slot other than the first.
  EXPECT_GT(handVerts, 4);
  EXPECT_GT(headVerts, 10);
  std::vector<Mat4> few(2);
  EXPECT_FALSE(computeSkinning(m, pose, few, skin));
}

// ---- bad files ---------------------------------------------------------------------------

struct BadCase {
  const char* label;
  // A function rather than a finished string, so the document is built when its own case runs and
  // a failure while building it falls under that case's trace.
  std::function<std::string()> text;
  // Looked for anywhere in the message, so the rest of the wording may change as long as these
  // words stay.
  const char* fault;  // part of the message
};

json validModel() { return json::parse(kOneBoneModel); }

// Each call starts from a freshly parsed good model and makes one change, so no case sees
// another's damage and the reported fault comes from that change.
std::string modelWith(const std::function<void(json&)>& change) {
  json j = validModel();
  change(j);
  return j.dump();
}

std::string raw(const char* text) { return text; }

TEST(ModelParse, BadFilesAreReportedWithTheFileAndTheFault) {
  // The positions in the arrays follow from the layout: four joints and four weights per vertex,
  // three numbers per position. So joints[4] is the first joint of vertex 1, and joint 1 is
  // refused because the model has one bone, number 0. weights[8] is the only weight vertex 2 has,
  // and nine position numbers make three vertices, so index 3 is one too many.
  const std::vector<BadCase> cases = {
      {"empty", [] { return raw(""); }, "not valid JSON"},
      {"cut short", [] { return raw(R"({"positions": [0, 0,)"); }, "not valid JSON"},
      {"trailing junk", [] { return raw(R"({} x)"); }, "not valid JSON"},
      {"array", [] { return raw("[1, 2]"); }, "top level is not an object"},
      {"clip format", [] { return modelWith([](json& j) { j["format"] = "fb-clip"; }); }, "format is"},
      {"version", [] { return modelWith([](json& j) { j["version"] = 2; }); }, "version 2"},
      {"bones object", [] { return modelWith([](json& j) { j["bones"] = json::object(); }); }, "\"bones\" is not"},
      {"bone unnamed", [] { return modelWith([](json& j) { j["bones"][0].erase("name"); }); }, "has no name"},
      {"parent later",
       [] { return modelWith([](json& j) { j["bones"][0]["parent"] = 0; }); },
       "not an earlier bone"},
      {"twice named",
       [] { return modelWith([](json& j) { j["bones"].push_back(j["bones"][0]); }); },
       "named twice"},
      {"short t", [] { return modelWith([](json& j) { j["bones"][0]["t"] = {0, 1}; }); }, "\"t\" is not 3"},
      {"zero rotation",
       [] { return modelWith([](json& j) { j["bones"][0]["r"] = {0, 0, 0, 0}; }); },
       "zero length"},
      {"no positions", [] { return modelWith([](json& j) { j.erase("positions"); }); }, "no \"positions\""},
      {"ragged positions",
       [] { return modelWith([](json& j) { j["positions"].push_back(0); }); },
       "not a positive multiple of 3"},
      {"text position",
       [] { return modelWith([](json& j) { j["positions"][4] = "1"; }); },
       "positions[4] is not a finite number"},
      {"huge position", [] { return modelWith([](json& j) { j["positions"][4] = 1e300; }); }, "finite"},
      {"normals short",
       [] { return modelWith([](json& j) { j["normals"].erase(0); }); },
       "\"normals\" has 8 numbers, expected 9"},
      {"zero normal",
       [] { return modelWith([](json& j) { j["normals"] = {0, 0, 0, 0, 1, 0, 0, 1, 0}; }); },
       "vertex 0 has a zero normal"},
      {"no weights", [] { return modelWith([](json& j) { j.erase("weights"); }); }, "no \"weights\""},
      {"joint past bones",
       [] { return modelWith([](json& j) { j["joints"][4] = 1; }); },
       "vertex 1: joint 1"},
      {"fractional joint",
       [] { return modelWith([](json& j) { j["joints"][4] = 0.5; }); },
       "is not a bone index"},
      {"negative weight",
       [] { return modelWith([](json& j) { j["weights"][1] = -0.5; }); },
       "negative weight"},
      {"no weight",
       [] { return modelWith([](json& j) { j["weights"][8] = 0; }); },
       "vertex 2 has no bone weight"},
      {"joints without bones",
       [] { return modelWith([](json& j) { j.erase("bones"); }); },
       "the model has no bones"},
      {"vertex count",
       [] { return modelWith([](json& j) { j["vertexCount"] = 4; }); },
       "\"vertexCount\" 4"},
      {"no submeshes", [] { return modelWith([](json& j) { j.erase("submeshes"); }); }, "no \"submeshes\""},
      {"no material",
       [] { return modelWith([](json& j) { j["submeshes"][0].erase("material"); }); },
       "has no material"},
      {"partial triangle",
       [] { return modelWith([](json& j) { j["submeshes"][0]["indices"].push_back(0); }); },
       "whole triangles"},
      {"index past vertices",
       [] { return modelWith([](json& j) { j["submeshes"][0]["indices"][1] = 3; }); },
       "index 3 is not one of the 3 vertices"},
      {"negative index",
       [] { return modelWith([](json& j) { j["submeshes"][0]["indices"][1] = -1; }); },
       "index -1"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    Loaded<ModelData> m = parseModel(c.text(), "bad.json");
    // An ASSERT, because the error text below can be asked for only when the parse has failed; a
    // case that parses ends the test here.
    ASSERT_FALSE(m.ok());
    // With a start of 0, rfind can match only at the beginning, so the file name must open the
    // message and not just occur in it.
    EXPECT_EQ(m.error().rfind("bad.json: ", 0), 0u) << m.error();
    EXPECT_NE(m.error().find(c.fault), std::string::npos) << m.error();
  }
  // The unchanged model must parse. Otherwise the cases above could be failing on a fault in their
  // common base.
  Loaded<ModelData> ok = parseModel(kOneBoneModel, "good.json");
  EXPECT_TRUE(ok.ok()) << ok.error();
}

const char* const kValidClip = R"({"format": "fb-clip", "version": 1, "name": "c", "length": 1, "loop": false,
  "marks": [{"name": "contact", "time": 0.5}],
  "tracks": [{"bone": "b", "rotations": [[0, 0, 0, 0, 1], [1, 0, 1, 0, 0]], "translations": [[0, 0, 1, 0]]}]})";

// The counterpart of modelWith: one change to a fresh copy of the valid clip for each case.
std::string clipWith(const std::function<void(json&)>& change) {
  json j = json::parse(kValidClip);
  change(j);
  return j.dump();
}

TEST(ClipParse, BadFilesAreReportedWithTheFileAndTheFault) {
  // The base clip is 1 long, so a key at 1.5 and a mark at 2 both fall outside it. In the case of
  // keys out of order the second key is moved to 0, the time of the first, which shows that equal
  // times are refused and key times must strictly rise. Rotation keys need five numbers and
  // translation keys four, the time included.
  const std::vector<BadCase> cases = {
      {"empty", [] { return raw(""); }, "not valid JSON"},
      {"unquoted key", [] { return raw(R"({name: "c"})"); }, "not valid JSON"},
      {"string", [] { return raw(R"("clip")"); }, "top level is not an object"},
      {"model format", [] { return clipWith([](json& j) { j["format"] = "fb-model"; }); }, "format is"},
      {"no name", [] { return clipWith([](json& j) { j.erase("name"); }); }, "has no name"},
      {"no length", [] { return clipWith([](json& j) { j.erase("length"); }); }, "\"length\""},
      {"zero length", [] { return clipWith([](json& j) { j["length"] = 0; }); }, "above 0"},
      {"text length", [] { return clipWith([](json& j) { j["length"] = "1"; }); }, "\"length\""},
      {"loop text", [] { return clipWith([](json& j) { j["loop"] = "yes"; }); }, "\"loop\""},
      {"no tracks", [] { return clipWith([](json& j) { j.erase("tracks"); }); }, "no \"tracks\""},
      {"track number", [] { return clipWith([](json& j) { j["tracks"][0] = 3; }); }, "tracks[0] is not an object"},
      {"track unnamed", [] { return clipWith([](json& j) { j["tracks"][0].erase("bone"); }); }, "names no bone"},
      {"two tracks",
       [] { return clipWith([](json& j) { j["tracks"].push_back(j["tracks"][0]); }); },
       "the bone has two tracks"},
      {"no rotations",
       [] { return clipWith([](json& j) { j["tracks"][0].erase("rotations"); }); },
       "has no \"rotations\""},
      {"empty rotations",
       [] { return clipWith([](json& j) { j["tracks"][0]["rotations"] = json::array(); }); },
       "no rotation keys"},
      {"short key",
       [] { return clipWith([](json& j) { j["tracks"][0]["rotations"][1] = {1, 0, 0, 1}; }); },
       "rotations[1] is not 5 numbers"},
      {"key past the end",
       [] { return clipWith([](json& j) { j["tracks"][0]["rotations"][1][0] = 1.5; }); },
       "outside the clip"},
      {"negative time",
       [] { return clipWith([](json& j) { j["tracks"][0]["rotations"][0][0] = -0.1; }); },
       "outside the clip"},
      {"keys out of order",
       [] { return clipWith([](json& j) { j["tracks"][0]["rotations"][1][0] = 0; }); },
       "does not come after"},
      {"zero rotation",
       [] { return clipWith([](json& j) { j["tracks"][0]["rotations"][1] = {1, 0, 0, 0, 0}; }); },
       "zero length"},
      {"translation arity",
       [] { return clipWith([](json& j) { j["tracks"][0]["translations"][0] = {0, 1, 0}; }); },
       "translations[0] is not 4 numbers"},
      {"mark outside",
       [] { return clipWith([](json& j) { j["marks"][0]["time"] = 2; }); },
       "marks[0] is outside"},
      {"mark shape", [] { return clipWith([](json& j) { j["marks"][0] = "contact"; }); }, "marks[0] is not"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // This local hides the clip() helper inside the loop, and the parser is called directly so
    // that no binding takes place.
    Loaded<ClipData> clip = parseClip(c.text(), "bad.json");
    ASSERT_FALSE(clip.ok());
    EXPECT_EQ(clip.error().rfind("bad.json: ", 0), 0u) << clip.error();
    EXPECT_NE(clip.error().find(c.fault), std::string::npos) << clip.error();
  }
  Loaded<ClipData> ok = parseClip(kValidClip, "good.json");
  ASSERT_TRUE(ok.ok()) << ok.error();
  ASSERT_EQ(ok->marks.size(), 1u);
  EXPECT_EQ(ok->marks[0].name, "contact");
}

TEST(ClipParse, BindingRefusesBonesTheModelLacksAndLeavesTheClipAsItWas) {
  Loaded<ModelData> m = parseModel(kOneBoneModel, "one.json");
  ASSERT_TRUE(m.ok()) << m.error();
  // Parsing succeeds because a clip file alone cannot tell which bones exist; the unknown name
  // comes to light only when the clip is bound to a model.
  Loaded<ClipData> c = parseClip(clipWith([](json& j) { j["tracks"][0]["bone"] = "tail"; }), "tail.json");
  ASSERT_TRUE(c.ok()) << c.error();
  std::string err = bindClip(c.value(), m.value());
  EXPECT_NE(err.find("no bone \"tail\""), std::string::npos) << err;
  // After a refusal the clip must not be left half bound: it still counts as unbound and keeps its
  // one track with the old name, so it could be bound to another model afterwards.
  EXPECT_FALSE(c->bound());
  ASSERT_EQ(c->tracks.size(), 1u);
  EXPECT_EQ(c->tracks[0].bone, "tail");
  EXPECT_EQ(bindClip(c.value(), ModelData{}).empty(), false);  // a rigid model takes no clip
}

TEST(ModelParse, MissingFilesNameThePath) {
  Loaded<ModelData> m = loadModel("/no/such/place/humanoid.json");
  EXPECT_FALSE(m.ok());
  EXPECT_NE(m.error().find("/no/such/place/humanoid.json"), std::string::npos) << m.error();
  // The path exists but cannot be read as a clip, a different failure from the missing path above;
  // both must come back as an error that names the path.
  Loaded<ClipData> c = loadClip(contentPath("clips"));  // a folder, not a file
  EXPECT_FALSE(c.ok());
  EXPECT_NE(c.error().find("clips"), std::string::npos) << c.error();
}

}  // namespace
}  // namespace fb

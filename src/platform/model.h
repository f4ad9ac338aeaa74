// Models and keyframe clips as data (content/models, content/clips, made by
// tools/content/make_humanoid.py) and the per-frame pose work a renderer needs: sampling a
// clip, blending clips with the weights an AnimationPlayer gives them, and skinning
// matrices. No drawing here.
//
// Loading allocates and reports bad input as an error value naming the file and the fault;
// it never throws. Once a model is loaded and its clips bound to it, sampling, blending and
// skinning write into buffers sized at load and allocate nothing.
//
// Conventions: metres, y up, the model faces +z with its right hand at +x; quaternions in
// files are [x, y, z, w]; a triangle's front is where cross(b - a, c - a) points. The bind
// pose is the rest pose (every bone's rest translation and rotation).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace fb {

class AnimationPlayer;

// A value or the reason there is none.
template <class T>
class Loaded {
 public:
  static Loaded success(T value) {
    Loaded r;
    r.value_.emplace(std::move(value));
    return r;
  }
  static Loaded failure(std::string message) {
    Loaded r;
    r.error_ = std::move(message);
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // "<file>: <what is wrong>"; empty when ok.
  const std::string& error() const { return error_; }
  // Only when ok().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

inline constexpr int kMaxInfluences = 4;

struct Bone {
  std::string name;
  int parent = -1;  // always an earlier bone, so one pass in order meets parents first
  Vec3 restTranslation{0};
  Quat restRotation{1, 0, 0, 0};
};

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  Vec4 color{1};  // white unless the file has vertex colours
  std::array<std::uint16_t, kMaxInfluences> joints{};
  Vec4 weights{0};  // sum to 1 on a skinned model, all 0 on a rigid one
};

// A range of the model's triangle indices drawn with one material slot.
struct Submesh {
  std::string material;  // "shirt", "shorts", "socks", "skin", "hair", "boots", "number", ...
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct ModelData {
  std::string name;
  std::vector<Bone> bones;  // empty for a rigid model (ball, goal)
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, grouped by submesh
  std::vector<Submesh> submeshes;
  std::vector<Mat4> inverseBind;  // per bone: the inverse of its rest world matrix
  bool hasColors = false;

  int findBone(std::string_view boneName) const;  // -1 when absent
  const Submesh* findSubmesh(std::string_view material) const;
  std::size_t triangleCount() const { return indices.size() / 3; }
  bool skinned() const { return !bones.empty(); }
};

struct RotationKey {
  float time = 0;
  Quat value{1, 0, 0, 0};
};

struct TranslationKey {
  float time = 0;
  Vec3 value{0};
};

// One bone's keys, times ascending. A track without translations keeps the bone's rest
// translation (bindClip fills it in).
struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotations;
  std::vector<TranslationKey> translations;
};

// A named moment of the clip (ball contact, release, landing), for reference: the game's
// own events decide what happens.
struct ClipMark {
  std::string name;
  float time = 0;
};

struct ClipData {
  std::string name;
  float length = 0;
  bool loop = false;  // sampled times wrap; otherwise they clamp into [0, length]
  std::vector<BoneTrack> tracks;
  std::vector<ClipMark> marks;
  // Set by bindClip: tracks then hold exactly one entry per model bone, in bone order.
  std::size_t boundBones = 0;
  bool bound() const { return boundBones > 0 && boundBones == tracks.size(); }

  const BoneTrack* findTrack(std::string_view bone) const;
};

// Local transform of every bone.
struct Pose {
  std::vector<Vec3> translations;
  std::vector<Quat> rotations;
  std::size_t size() const { return rotations.size(); }
};

// Files, with the path in every message. The parse functions take the text and the name to
// report it under.
Loaded<ModelData> loadModel(const std::string& path);
Loaded<ModelData> parseModel(std::string_view text, std::string_view source);
Loaded<ClipData> loadClip(const std::string& path);
Loaded<ClipData> parseClip(std::string_view text, std::string_view source);

// Puts the clip's tracks in the model's bone order, adding still tracks at the rest pose for
// bones the clip does not move and rest translations where a track has none. Empty on
// success; a track for a bone the model lacks is an error (and leaves the clip unbound).
std::string bindClip(ClipData& clip, const ModelData& model);

// A pose sized for the model at its rest transforms (allocates), and the same into a pose
// already sized (does not).
Pose restPose(const ModelData& model);
bool setRestPose(const ModelData& model, Pose& pose);

// The clip's pose at `time` seconds: looping clips wrap the time, others clamp it; between
// keys rotations slerp (the short way) and translations lerp. False, leaving the pose
// alone, when the clip is not bound or the pose is sized for another bone count.
bool sampleClip(const ClipData& clip, float time, Pose& pose);

// out = a blended toward b: weightOfB 0 gives a, 1 gives b. out may be a or b. False when
// the sizes differ.
bool blendPoses(const Pose& a, const Pose& b, float weightOfB, Pose& out);

// Weighted blend of any number of clips or poses, as a cross-fade needs: weights are
// normalised by their total, and a total below 1 is topped up with the rest pose (a clip
// fading in from nothing rises out of the rest pose). Scratch buffers are sized once here.
class PoseBlender {
 public:
  explicit PoseBlender(const ModelData& model);

  void begin();
  bool add(const Pose& pose, float weight);
  bool addClip(const ClipData& clip, float time, float weight);
  bool end(Pose& out);

  // begin, add every enabled clip of the player with a weight above 0 that `clips` has (by
  // name) at the player's time and weight, end. Returns how many clips went in.
  int fromPlayer(const AnimationPlayer& player, std::span<const ClipData> clips, Pose& out);

 private:
  Pose rest_;
  Pose scratch_;
  std::vector<Vec3> sumT_;
  std::vector<Vec4> sumQ_;
  float total_ = 0;
};

// World (model-space) matrix of every bone for the pose.
bool computeBoneWorld(const ModelData& model, const Pose& pose, std::span<Mat4> world);
// Skinning matrices: bone world × inverse bind. `world` is scratch of the same size.
bool computeSkinning(const ModelData& model, const Pose& pose, std::span<Mat4> world, std::span<Mat4> skin);
// A vertex's position through skinning matrices (a rigid model returns it as it is).
Vec3 skinPosition(const Vertex& v, std::span<const Mat4> skin);

}  // namespace fb

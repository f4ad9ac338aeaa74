/*
 * Turns JSON text into checked models and animation clips, samples and mixes clips into poses, and
 * turns poses into bone and skinning matrices. Parsing runs in stages, bones before vertices
 * before submeshes, because each checks its indices against what the earlier ones read, and it
 * stops at the first fault. A clip has to be bound to a model before sampling: binding puts its
 * tracks in bone order, so that track i, pose entry i and bone i belong together. Parents precede
 * their children in the bone list, so one forward loop resolves the hierarchy. A caller's pose
 * must already have the right size; nothing here resizes it.
 */
#include "platform/model.h"

#include "platform/json_text.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/animation_player.h"
#include "platform/resources.h"

namespace fb {

namespace {

using nlohmann::json;

// Keys in files are rounded, so a time may sit a hair past the length it was cut at.
constexpr float kTimeSlack = 1e-4f;

// The parse error of text that failed to parse, from a second, event-only pass: the
// tolerant parse says only that it failed, this says where.
class SyntaxProbe : public nlohmann::json_sax<json> {
 public:
  std::string message = "not valid JSON";

  // Each event returns true to keep the pass going until the parser meets the fault; the values
  // themselves are dropped.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Returning false ends the pass at the first fault. The cut skips the two characters of "] ", so
  // "[tag] cause" becomes "cause"; a text without a tag is kept whole.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep line, column and cause.
    std::string what = ex.what();
    std::size_t tag = what.find("] ");
    message = "not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
    return false;
  }
};

// Called only after the tolerant parse has failed, so a valid file is not parsed twice.
std::string syntaxError(std::string_view text) {
  SyntaxProbe probe;
  json::sax_parse(text.begin(), text.end(), &probe);
  return probe.message;
}

// The first fault found, prefixed with the file it is in.
struct Faults {
  std::string source;
  std::string first;

  // Returns false so that a reader can report and give up in one statement. Later calls do not
  // replace the first message.
  bool fail(const std::string& what) {
    if (first.empty()) first = source + ": " + what;
    return false;
  }
};

// Null means the key is absent, which differs from a key present with a JSON null. The pointer
// leads into the document and lives no longer than it does.
const json* member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Both widths are checked because a number such as 1e300 is finite as a double but too large for a
// float. After a false return out may hold an unusable value.
bool finiteNumber(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  out = static_cast<float>(d);
  return std::isfinite(d) && std::isfinite(out);
}

// Takes exactly n numbers, no more and no fewer. On failure out may be partly written, so callers
// must not use it.
bool numbers(const json& v, float* out, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!finiteNumber(v[i], out[i])) return false;
  return true;
}

std::string at(const char* what, std::size_t i) { return std::string(what) + "[" + std::to_string(i) + "]"; }

// "format" and "version", when given, must name this kind of file.
bool checkHeader(const json& j, const char* format, Faults& f) {
  if (!j.is_object()) return f.fail("the top level is not an object");
  if (const json* fmt = member(j, "format")) {
    if (!fmt->is_string() || fmt->get<std::string>() != format)
      return f.fail(std::string("format is ") + fmt->dump() + ", expected \"" + format + "\"");
  }
  // The version has to be a JSON integer: 1 passes, while 1.0 is read as a floating-point number
  // and refused.
  if (const json* ver = member(j, "version")) {
    if (!ver->is_number_integer() || ver->get<std::int64_t>() != 1)
      return f.fail("version " + ver->dump() + " is not supported (1 is)");
  }
  return true;
}

// A flat array of `per` numbers per vertex.
bool vertexArray(const json& j, const char* key, std::size_t per, std::size_t count, bool required,
                 std::vector<float>& out, Faults& f) {
  const json* a = member(j, key);
  // An absent optional array leaves out empty, which is how readVertices later knows that the
  // attribute was not given.
  if (!a) return required ? f.fail(std::string("no \"") + key + "\" array") : true;
  if (!a->is_array()) return f.fail(std::string("\"") + key + "\" is not an array");
  // With the size settled here, readVertices can index by vertex without further bounds checks:
  // 100 vertices of 4 weights need exactly 400 numbers.
  if (a->size() != per * count)
    return f.fail(std::string("\"") + key + "\" has " + std::to_string(a->size()) + " numbers, expected " +
                  std::to_string(per * count) + " (" + std::to_string(per) + " for each of " +
                  std::to_string(count) + " vertices)");
  out.resize(a->size());
  for (std::size_t i = 0; i < a->size(); ++i)
    if (!finiteNumber((*a)[i], out[i])) return f.fail(at(key, i) + " is not a finite number");
  return true;
}

// Column 3 of a glm matrix holds the translation, so the result turns a point first and then moves
// it. There is no scale.
Mat4 boneMatrix(Vec3 t, Quat q) {
  Mat4 m = glm::mat4_cast(q);
  m[3] = Vec4(t, 1);
  return m;
}

bool readBones(const json& j, ModelData& m, Faults& f) {
  const json* bones = member(j, "bones");
  if (!bones) return true;  // a rigid model
  if (!bones->is_array()) return f.fail("\"bones\" is not an array");
  // Vertices store joints as 16-bit numbers; with at most 65535 bones the highest index is 65534,
  // which fits.
  if (bones->size() > 0xffff) return f.fail("more than 65535 bones");
  std::unordered_set<std::string> names;
  for (std::size_t i = 0; i < bones->size(); ++i) {
    const json& b = (*bones)[i];
    std::string where = at("bones", i);
    if (!b.is_object()) return f.fail(where + " is not an object");
    const json* name = member(b, "name");
    if (!name || !name->is_string() || name->get<std::string>().empty()) return f.fail(where + " has no name");
    Bone bone;
    bone.name = name->get<std::string>();
    where += " \"" + bone.name + "\"";
    // Clips find their bones by name, so a repeated name would leave the second bone out of reach.
    if (!names.insert(bone.name).second) return f.fail(where + " is named twice");
    const json* parent = member(b, "parent");
    if (!parent || !parent->is_number_integer()) return f.fail(where + ": \"parent\" is not a bone index or -1");
    std::int64_t p = parent->get<std::int64_t>();
    // A parent must have a lower index than its child, which rules out cycles and lets
    // computeInverseBind use the parent's matrix as already computed. Bone 0 can therefore only
    // have -1.
    if (p < -1 || p >= static_cast<std::int64_t>(i))
      return f.fail(where + ": parent " + std::to_string(p) + " is not an earlier bone");
    bone.parent = static_cast<int>(p);
    float t[3], r[4];
    const json* tj = member(b, "t");
    if (!tj || !numbers(*tj, t, 3)) return f.fail(where + ": \"t\" is not 3 numbers");
    const json* rj = member(b, "r");
    if (!rj || !numbers(*rj, r, 4)) return f.fail(where + ": \"r\" is not 4 numbers [x, y, z, w]");
    // The file lists x, y, z, w but glm's constructor takes w first: [0, 0, 0, 1] becomes Quat(1,
    // 0, 0, 0), no turn at all.
    Quat q(r[3], r[0], r[1], r[2]);
    float len = glm::length(q);
    if (!(len > 1e-6f)) return f.fail(where + ": \"r\" is not a rotation (zero length)");
    bone.restTranslation = Vec3(t[0], t[1], t[2]);
    bone.restRotation = q / len;
    m.bones.push_back(std::move(bone));
  }
  return true;
}

bool readVertices(const json& j, ModelData& m, Faults& f) {
  const json* pos = member(j, "positions");
  if (!pos || !pos->is_array()) return f.fail("no \"positions\" array");
  if (pos->empty() || pos->size() % 3 != 0)
    return f.fail("\"positions\" has " + std::to_string(pos->size()) + " numbers, not a positive multiple of 3");
  std::size_t n = pos->size() / 3;
  // The count is optional and serves as a cross-check only; the number of vertices comes from the
  // positions.
  if (const json* count = member(j, "vertexCount")) {
    if (!count->is_number_unsigned() || count->get<std::uint64_t>() != n)
      return f.fail("\"vertexCount\" " + count->dump() + " does not match the " + std::to_string(n) + " positions");
  }
  std::vector<float> p, nr, uv, col, wt, jt;
  // Decides whether joints and weights are required or refused, so the bones must have been read
  // before this.
  bool skinned = !m.bones.empty();
  if (!vertexArray(j, "positions", 3, n, true, p, f) || !vertexArray(j, "normals", 3, n, true, nr, f) ||
      !vertexArray(j, "uvs", 2, n, false, uv, f) || !vertexArray(j, "colors", 4, n, false, col, f) ||
      !vertexArray(j, "weights", 4, n, skinned, wt, f) || !vertexArray(j, "joints", 4, n, skinned, jt, f))
    return false;
  if (!skinned && (member(j, "joints") || member(j, "weights")))
    return f.fail("\"joints\"/\"weights\" given but the model has no bones");
  m.hasColors = !col.empty();
  m.vertices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vertex& v = m.vertices[i];
    v.position = Vec3(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    Vec3 normal(nr[3 * i], nr[3 * i + 1], nr[3 * i + 2]);
    float len = glm::length(normal);
    if (!(len > 1e-6f)) return f.fail("vertex " + std::to_string(i) + " has a zero normal");
    v.normal = normal / len;
    // Without a uv or colour array the vertex keeps the defaults of its type.
    if (!uv.empty()) v.uv = Vec2(uv[2 * i], uv[2 * i + 1]);
    if (!col.empty()) v.color = Vec4(col[4 * i], col[4 * i + 1], col[4 * i + 2], col[4 * i + 3]);
    if (!skinned) continue;
    float sum = 0;
    for (int k = 0; k < kMaxInfluences; ++k) {
      float jv = jt[4 * i + k];
      float wv = wt[4 * i + k];
      // Joints arrive as floats, so each is checked to be whole and in range before the narrowing
      // cast: 2.5 fails against its floor of 2. A joint of zero weight must still name a real
      // bone.
      if (jv < 0 || jv != std::floor(jv) || jv >= static_cast<float>(m.bones.size()))
        return f.fail("vertex " + std::to_string(i) + ": joint " + std::to_string(jv) + " is not a bone index");
      if (wv < 0) return f.fail("vertex " + std::to_string(i) + " has a negative weight");
      v.joints[k] = static_cast<std::uint16_t>(jv);
      v.weights[k] = wv;
      sum += wv;
    }
    if (!(sum > 1e-6f)) return f.fail("vertex " + std::to_string(i) + " has no bone weight");
    // Scales the weights to add up to 1: 0.5, 0.25, 0.25, 0.25 sum to 1.25 and become 0.4, 0.2,
    // 0.2, 0.2.
    v.weights /= sum;
  }
  return true;
}

bool readSubmeshes(const json& j, ModelData& m, Faults& f) {
  const json* subs = member(j, "submeshes");
  if (!subs || !subs->is_array() || subs->empty()) return f.fail("no \"submeshes\" array");
  for (std::size_t s = 0; s < subs->size(); ++s) {
    const json& sj = (*subs)[s];
    std::string where = at("submeshes", s);
    if (!sj.is_object()) return f.fail(where + " is not an object");
    const json* mat = member(sj, "material");
    if (!mat || !mat->is_string() || mat->get<std::string>().empty()) return f.fail(where + " has no material");
    where += " \"" + mat->get<std::string>() + "\"";
    const json* idx = member(sj, "indices");
    if (!idx || !idx->is_array()) return f.fail(where + ": no \"indices\" array");
    if (idx->size() % 3 != 0)
      return f.fail(where + ": " + std::to_string(idx->size()) + " indices do not make whole triangles");
    Submesh sub;
    sub.material = mat->get<std::string>();
    // The submeshes share one index list, each owning a run of it: if the first has 6 indices, the
    // second starts at 6.
    sub.firstIndex = static_cast<std::uint32_t>(m.indices.size());
    sub.indexCount = static_cast<std::uint32_t>(idx->size());
    for (std::size_t i = 0; i < idx->size(); ++i) {
      const json& v = (*idx)[i];
      // Accepts unsigned integers only, so -1 and 1.0 are refused. The comparison is made in 64
      // bits before narrowing; otherwise 4294967296 would wrap round to vertex 0.
      if (!v.is_number_unsigned() || v.get<std::uint64_t>() >= m.vertices.size())
        return f.fail(where + ": index " + v.dump() + " is not one of the " + std::to_string(m.vertices.size()) +
                      " vertices");
      m.indices.push_back(static_cast<std::uint32_t>(v.get<std::uint64_t>()));
    }
    m.submeshes.push_back(std::move(sub));
  }
  return true;
}

// Builds each bone's rest matrix in model space from its parent's, then inverts it. The inverse
// carries a vertex from the model's space into the bone's own, so that a pose equal to the rest
// pose leaves the mesh where it is. Relies on parents coming first.
void computeInverseBind(ModelData& m) {
  std::vector<Mat4> rest(m.bones.size());
  m.inverseBind.resize(m.bones.size());
  for (std::size_t i = 0; i < m.bones.size(); ++i) {
    const Bone& b = m.bones[i];
    Mat4 local = boneMatrix(b.restTranslation, b.restRotation);
    rest[i] = b.parent < 0 ? local : rest[static_cast<std::size_t>(b.parent)] * local;
    m.inverseBind[i] = glm::inverse(rest[i]);
  }
}

// Keys of one track: [t, v...] arrays, times ascending within the clip.
template <std::size_t N, class Key, class Make>
bool readKeys(const json& a, const std::string& where, float length, std::vector<Key>& out, Make make, Faults& f) {
  // N counts the time as well as the value: 5 for a rotation key, 4 for a translation key. The
  // caller's make turns the numbers after the time into the key's value and returns false for a
  // rotation of zero length.
  if (!a.is_array()) return f.fail(where + " is not an array");
  out.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    float v[N];
    if (!numbers(a[i], v, N)) return f.fail(at(where.c_str(), i) + " is not " + std::to_string(N) + " numbers");
    float t = v[0];
    if (t < 0 || t > length + kTimeSlack)
      return f.fail(at(where.c_str(), i) + ": time " + std::to_string(t) + " is outside the clip's 0.." +
                    std::to_string(length));
    if (!out.empty() && !(t > out.back().time))
      return f.fail(at(where.c_str(), i) + ": time " + std::to_string(t) + " does not come after the key before");
    Key k;
    // Brings a time within the slack back to the end: in a clip of length 1, a key at 1.00005 is
    // stored at 1, while one at 1.001 was refused above.
    k.time = std::min(t, length);
    if (!make(v + 1, k)) return f.fail(at(where.c_str(), i) + " is not a rotation (zero length)");
    out.push_back(k);
  }
  return true;
}

bool readTracks(const json& j, ClipData& c, Faults& f) {
  const json* tracks = member(j, "tracks");
  if (!tracks || !tracks->is_array()) return f.fail("no \"tracks\" array");
  std::unordered_set<std::string> bones;
  for (std::size_t i = 0; i < tracks->size(); ++i) {
    const json& tj = (*tracks)[i];
    std::string where = at("tracks", i);
    if (!tj.is_object()) return f.fail(where + " is not an object");
    const json* bone = member(tj, "bone");
    if (!bone || !bone->is_string() || bone->get<std::string>().empty()) return f.fail(where + " names no bone");
    BoneTrack track;
    track.bone = bone->get<std::string>();
    where += " \"" + track.bone + "\"";
    // Once bound, a bone has a single track slot, so a second track for it would have nowhere to
    // go.
    if (!bones.insert(track.bone).second) return f.fail(where + ": the bone has two tracks");
    const json* rot = member(tj, "rotations");
    if (!rot) return f.fail(where + " has no \"rotations\"");
    auto quat = [](const float* v, RotationKey& k) {
      Quat q(v[3], v[0], v[1], v[2]);
      float len = glm::length(q);
      if (!(len > 1e-6f)) return false;
      k.value = q / len;
      return true;
    };
    if (!readKeys<5>(*rot, where + " rotations", c.length, track.rotations, quat, f)) return false;
    // sampleKeys reads the first key without asking, so an empty list must not get through.
    // Translations may be missing, since bindClip fills them from the rest pose.
    if (track.rotations.empty()) return f.fail(where + " has no rotation keys");
    if (const json* tr = member(tj, "translations")) {
      auto vec = [](const float* v, TranslationKey& k) {
        k.value = Vec3(v[0], v[1], v[2]);
        return true;
      };
      if (!readKeys<4>(*tr, where + " translations", c.length, track.translations, vec, f)) return false;
    }
    c.tracks.push_back(std::move(track));
  }
  return true;
}

// Marks are optional and stay in file order; unlike keys, they need not be sorted, and names may
// repeat.
bool readMarks(const json& j, ClipData& c, Faults& f) {
  const json* marks = member(j, "marks");
  if (!marks) return true;
  if (!marks->is_array()) return f.fail("\"marks\" is not an array");
  for (std::size_t i = 0; i < marks->size(); ++i) {
    const json& mj = (*marks)[i];
    const json* name = mj.is_object() ? member(mj, "name") : nullptr;
    const json* time = mj.is_object() ? member(mj, "time") : nullptr;
    float t = 0;
    if (!name || !name->is_string() || !time || !finiteNumber(*time, t))
      return f.fail(at("marks", i) + " is not {\"name\": text, \"time\": seconds}");
    if (t < 0 || t > c.length + kTimeSlack) return f.fail(at("marks", i) + " is outside the clip");
    c.marks.push_back({name->get<std::string>(), std::min(t, c.length)});
  }
  return true;
}

// The common path of parseModel and parseClip. The depth is checked before parsing, and the reader
// fills a local value that is handed out only on success, so a caller never sees a half-read model
// or clip.
template <class T, class Read>
Loaded<T> parseWith(std::string_view text, std::string_view source, Read read) {
  Faults f{std::string(source), {}};
  if (jsonDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
    return Loaded<T>::failure(f.source + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  // The null is for no callback and the false turns exceptions off: bad text gives a discarded
  // value, which the next line tests.
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return Loaded<T>::failure(f.source + ": " + syntaxError(text));
  // The readers check every type before reading it; this only keeps the no-throw promise
  // should a library call surprise us (allocation failure, say).
  try {
    T value;
    if (!read(j, value, f)) return Loaded<T>::failure(f.first);
    return Loaded<T>::success(std::move(value));
  } catch (const std::exception& e) {
    return Loaded<T>::failure(f.source + ": " + e.what());
  }
}

// The path doubles as the source name, so parse errors start with the file they came from.
template <class T, class Parse>
Loaded<T> loadWith(const std::string& path, Parse parse) {
  std::optional<std::string> text = readFile(path);
  if (!text) return Loaded<T>::failure(path + ": cannot be read (missing or not a file)");
  return parse(*text, path);
}

// Maps a playback time into the clip; a NaN or infinite time counts as 0. Needs a length above 0,
// which parseClip ensures.
float fitTime(const ClipData& clip, float time) {
  if (!std::isfinite(time)) time = 0;
  if (clip.loop) {
    // fmod keeps the sign of the time, so a negative one is moved up by a length: for length 2,
    // -0.5 becomes 1.5. A tiny negative time can round up to the length itself, and that is
    // returned as 0.
    float t = std::fmod(time, clip.length);
    if (t < 0) t += clip.length;
    return t >= clip.length ? 0.0f : t;
  }
  return std::clamp(time, 0.0f, clip.length);
}

Vec3 mixValue(const Vec3& a, const Vec3& b, float u) { return glm::mix(a, b, u); }
Quat mixValue(const Quat& a, const Quat& b, float u) { return glm::normalize(glm::slerp(a, b, u)); }

// At or beyond either end the key's own value is returned untouched, so a time right on a key
// gives exactly what was stored.
template <class Key>
auto valueBetween(const Key& a, const Key& b, float u) {
  if (u <= 0) return a.value;
  if (u >= 1) return b.value;
  return mixValue(a.value, b.value, u);
}

// The keys' value at t (already fitted to the clip). A looping clip whose keys stop short
// of its ends interpolates across the wrap, from its last key to its first.
template <class Key>
auto sampleKeys(const std::vector<Key>& keys, float t, const ClipData& clip) {
  // The list must not be empty; the parser ensures this for rotations and bindClip for
  // translations.
  const Key& first = keys.front();
  const Key& last = keys.back();
  if (keys.size() == 1) return first.value;
  if (t < first.time || t > last.time) {
    if (!clip.loop) return t < first.time ? first.value : last.value;
    // The gap runs from the last key over the end of the clip to the first. With length 2 and keys
    // from 0.5 to 1.5 it is 0.5 + 2 - 1.5 = 1; time 1.75 is then 0.25 of the way across and time
    // 0.25 is 0.75 of the way.
    float gap = first.time + clip.length - last.time;
    if (!(gap > 0)) return t < first.time ? first.value : last.value;
    float since = t > last.time ? t - last.time : t + clip.length - last.time;
    return valueBetween(last, first, since / gap);
  }
  // Finds the first key later than t. As t is not before the first key there is always a key in
  // front of it, and a.time <= t < b.time keeps the divisor below above zero. At the last key's
  // own time the search finds nothing.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  if (next == keys.end()) return last.value;
  const Key& b = *next;
  const Key& a = *(next - 1);
  return valueBetween(a, b, (t - a.time) / (b.time - a.time));
}

bool sized(const Pose& pose, std::size_t n) { return pose.rotations.size() == n && pose.translations.size() == n; }

}  // namespace

int ModelData::findBone(std::string_view boneName) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return static_cast<int>(i);
  return -1;
}

// Submeshes may share a material name, in which case the first is returned. The pointer is into
// the vector and does not survive its reallocation.
const Submesh* ModelData::findSubmesh(std::string_view material) const {
  for (const Submesh& s : submeshes)
    if (s.material == material) return &s;
  return nullptr;
}

const BoneTrack* ClipData::findTrack(std::string_view bone) const {
  for (const BoneTrack& t : tracks)
    if (t.bone == bone) return &t;
  return nullptr;
}

Loaded<ModelData> parseModel(std::string_view text, std::string_view source) {
  return parseWith<ModelData>(text, source, [](const json& j, ModelData& m, Faults& f) {
    if (!checkHeader(j, "fb-model", f)) return false;
    if (const json* name = member(j, "name"); name && name->is_string()) m.name = name->get<std::string>();
    // The order matters: vertices check their joints against the bones, and submeshes check their
    // indices against the vertices.
    if (!readBones(j, m, f) || !readVertices(j, m, f) || !readSubmeshes(j, m, f)) return false;
    computeInverseBind(m);
    return true;
  });
}

Loaded<ModelData> loadModel(const std::string& path) { return loadWith<ModelData>(path, parseModel); }

Loaded<ClipData> parseClip(std::string_view text, std::string_view source) {
  return parseWith<ClipData>(text, source, [](const json& j, ClipData& c, Faults& f) {
    if (!checkHeader(j, "fb-clip", f)) return false;
    const json* name = member(j, "name");
    // A clip needs a name, unlike a model, because fromPlayer matches clips to the player's states
    // by it.
    if (!name || !name->is_string() || name->get<std::string>().empty()) return f.fail("the clip has no name");
    c.name = name->get<std::string>();
    const json* length = member(j, "length");
    // Read before the tracks and marks, whose times are checked against it. Zero is refused since
    // looping divides by the length.
    if (!length || !finiteNumber(*length, c.length) || !(c.length > 0))
      return f.fail("\"length\" is not a number of seconds above 0");
    if (const json* loop = member(j, "loop")) {
      if (!loop->is_boolean()) return f.fail("\"loop\" is not true or false");
      c.loop = loop->get<bool>();
    }
    return readTracks(j, c, f) && readMarks(j, c, f);
  });
}

Loaded<ClipData> loadClip(const std::string& path) { return loadWith<ClipData>(path, parseClip); }

// Puts the tracks in bone order and gives bones without one a constant rest track. Returns an
// error text, empty on success; a track naming a bone the model lacks is an error.
std::string bindClip(ClipData& clip, const ModelData& model) {
  const std::size_t n = model.bones.size();
  if (n == 0) return "clip \"" + clip.name + "\": model \"" + model.name + "\" has no bones";
  // Check everything before moving anything, so a refused clip is left as it was.
  std::vector<int> slot(clip.tracks.size());
  std::vector<bool> taken(n, false);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    int b = model.findBone(clip.tracks[i].bone);
    if (b < 0)
      return "clip \"" + clip.name + "\": model \"" + model.name + "\" has no bone \"" + clip.tracks[i].bone + "\"";
    if (taken[static_cast<std::size_t>(b)])
      return "clip \"" + clip.name + "\": two tracks for \"" + clip.tracks[i].bone + "\"";
    taken[static_cast<std::size_t>(b)] = true;
    slot[i] = b;
  }
  // One slot per bone: with three bones and tracks for bones 2 and 0, slots 2 and 0 are filled
  // here and slot 1 gets rest keys below.
  std::vector<BoneTrack> ordered(n);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i)
    ordered[static_cast<std::size_t>(slot[i])] = std::move(clip.tracks[i]);
  for (std::size_t b = 0; b < n; ++b) {
    BoneTrack& t = ordered[b];
    const Bone& bone = model.bones[b];
    if (!taken[b]) {
      t.bone = bone.name;
      t.rotations = {RotationKey{0, bone.restRotation}};
    }
    // Also covers tracks that came with rotations only: their bones keep the rest offset from the
    // parent while they turn.
    if (t.translations.empty()) t.translations = {TranslationKey{0, bone.restTranslation}};
  }
  clip.tracks = std::move(ordered);
  clip.boundBones = n;
  return {};
}

Pose restPose(const ModelData& model) {
  Pose pose;
  pose.translations.resize(model.bones.size());
  pose.rotations.resize(model.bones.size());
  // The pose is sized first because setRestPose refuses one of another size.
  setRestPose(model, pose);
  return pose;
}

bool setRestPose(const ModelData& model, Pose& pose) {
  if (!sized(pose, model.bones.size())) return false;
  for (std::size_t i = 0; i < model.bones.size(); ++i) {
    pose.translations[i] = model.bones[i].restTranslation;
    pose.rotations[i] = model.bones[i].restRotation;
  }
  return true;
}

// Returns false, with the pose untouched, for an unbound clip or a pose whose size is not the
// number of tracks.
bool sampleClip(const ClipData& clip, float time, Pose& pose) {
  if (!clip.bound() || !sized(pose, clip.tracks.size())) return false;
  float t = fitTime(clip, time);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const BoneTrack& track = clip.tracks[i];
    pose.rotations[i] = sampleKeys(track.rotations, t, clip);
    pose.translations[i] = sampleKeys(track.translations, t, clip);
  }
  return true;
}

bool blendPoses(const Pose& a, const Pose& b, float weightOfB, Pose& out) {
  std::size_t n = a.size();
  if (!sized(a, n) || !sized(b, n) || !sized(out, n)) return false;
  // A NaN or infinite weight counts as 0, which gives pose a.
  float w = std::isfinite(weightOfB) ? std::clamp(weightOfB, 0.0f, 1.0f) : 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // Read both before writing: out may be a or b.
    Vec3 ta = a.translations[i], tb = b.translations[i];
    Quat qa = a.rotations[i], qb = b.rotations[i];
    if (w <= 0) {
      out.translations[i] = ta;
      out.rotations[i] = qa;
    } else if (w >= 1) {
      out.translations[i] = tb;
      out.rotations[i] = qb;
    } else {
      out.translations[i] = glm::mix(ta, tb, w);
      out.rotations[i] = glm::normalize(glm::slerp(qa, qb, w));
    }
  }
  return true;
}

// The buffers are sized once here and reused by later blends. The scratch pose starts as the rest
// pose merely to get its size, since addClip overwrites it; the rest pose itself must stay
// unchanged for end.
PoseBlender::PoseBlender(const ModelData& model)
    : rest_(restPose(model)),
      scratch_(restPose(model)),
      sumT_(model.bones.size()),
      sumQ_(model.bones.size()) {}

// Has to come before the first add of each blend, or the sums of the previous one carry over.
void PoseBlender::begin() {
  std::fill(sumT_.begin(), sumT_.end(), Vec3(0));
  std::fill(sumQ_.begin(), sumQ_.end(), Vec4(0));
  total_ = 0;
}

// Adds up weighted quaternions component by component and leaves normalizing to end. A pose of the
// wrong size returns false and changes nothing.
bool PoseBlender::add(const Pose& pose, float weight) {
  if (!sized(pose, sumT_.size())) return false;
  if (!(weight > 0) || !std::isfinite(weight)) return true;  // nothing to add
  for (std::size_t i = 0; i < sumT_.size(); ++i) {
    const Quat& q = pose.rotations[i];
    Vec4 v(q.x, q.y, q.z, q.w);
    // q and -q are one rotation: add the one on the side of what is summed so far.
    if (glm::dot(sumQ_[i], v) < 0) v = -v;
    sumQ_[i] += weight * v;
    sumT_[i] += weight * pose.translations[i];
  }
  total_ += weight;
  return true;
}

bool PoseBlender::addClip(const ClipData& clip, float time, float weight) {
  // Tested before sampling, so a clip of no weight costs nothing and succeeds even when it is not
  // bound.
  if (!(weight > 0)) return true;
  return sampleClip(clip, time, scratch_) && add(scratch_, weight);
}

bool PoseBlender::end(Pose& out) {
  if (!sized(out, sumT_.size())) return false;
  // Weights short of 1 are topped up with the rest pose: a total of 0.6 gives it 0.4, and no poses
  // at all gives it everything. A total of 1.5 gets no rest share and is divided out below. This
  // also keeps the divisor from being zero.
  if (total_ < 1) add(rest_, 1 - total_);
  for (std::size_t i = 0; i < sumT_.size(); ++i) {
    out.translations[i] = sumT_[i] / total_;
    float len = glm::length(sumQ_[i]);
    // Normalizing makes division by the total needless for rotations. Opposing rotations can
    // cancel to almost nothing, which has no direction to normalize, so the rest rotation is used.
    out.rotations[i] = len > 1e-8f ? Quat(sumQ_[i].w, sumQ_[i].x, sumQ_[i].y, sumQ_[i].z) / len : rest_.rotations[i];
  }
  return true;
}

// Returns how many clips went into the pose. A state whose clip is not found or cannot be sampled
// is skipped, and end makes up its weight from the rest pose if the total falls below 1.
int PoseBlender::fromPlayer(const AnimationPlayer& player, std::span<const ClipData> clips, Pose& out) {
  begin();
  int used = 0;
  for (const ClipState& state : player.clips()) {
    if (!state.enabled() || !(state.weight() > 0)) continue;
    for (const ClipData& clip : clips) {
      if (clip.name != state.name()) continue;
      if (addClip(clip, state.time(), state.weight())) ++used;
      break;
    }
  }
  end(out);
  return used;
}

// Gives each bone's matrix in the model's space, parent times local. After a false return caused
// by a parent's index, the earlier entries have already been written.
bool computeBoneWorld(const ModelData& model, const Pose& pose, std::span<Mat4> world) {
  std::size_t n = model.bones.size();
  if (!sized(pose, n) || world.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    Mat4 local = boneMatrix(pose.translations[i], pose.rotations[i]);
    int parent = model.bones[i].parent;
    // Loaded models always name earlier parents; a hand-built one that does not is refused
    // rather than read from a matrix not yet computed.
    if (parent >= static_cast<int>(i)) return false;
    world[i] = parent < 0 ? local : world[static_cast<std::size_t>(parent)] * local;
  }
  return true;
}

bool computeSkinning(const ModelData& model, const Pose& pose, std::span<Mat4> world, std::span<Mat4> skin) {
  if (skin.size() != model.bones.size() || model.inverseBind.size() != model.bones.size()) return false;
  if (!computeBoneWorld(model, pose, world)) return false;
  // Read from right to left: out of the model's rest space into the bone's, then to where the pose
  // puts that bone. In the rest pose the two cancel and, to rounding, leave the identity.
  for (std::size_t i = 0; i < skin.size(); ++i) skin[i] = world[i] * model.inverseBind[i];
  return true;
}

Vec3 skinPosition(const Vertex& v, std::span<const Mat4> skin) {
  Vec4 p(v.position, 1);
  Vec4 sum(0);
  float total = 0;
  for (int k = 0; k < kMaxInfluences; ++k) {
    float w = v.weights[k];
    // Influences without weight or with a joint beyond the matrices are left out, and the final
    // division makes up for them: if 0.25 of the weight is skipped, the remaining 0.75 is divided
    // by 0.75. With none left the vertex stays at its own position.
    if (w <= 0 || v.joints[k] >= skin.size()) continue;
    sum += w * (skin[v.joints[k]] * p);
    total += w;
  }
  return total > 0 ? Vec3(sum) / total : v.position;
}

}  // namespace fb

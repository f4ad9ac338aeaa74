/*
 * Draws one frame of a scene with OpenGL ES: skinned and rigid models, the stadium, the pitch, the
 * sky, ground decals, particles and, over them, the UI. drawFrame first lets refresh bring the
 * cached lists of models, emitters, balls and UI items up to date, then drawWorld walks those
 * lists, opaque things before blended ones. When the scene itself changes, refresh also has
 * buildStadium make new stadium geometry and reset the environment. The drawing steps share the
 * state in Impl, and drawItem must run before drawDecals because it leaves behind the ground
 * points the shadows use. init has to succeed in making its GL objects first, and everything here
 * needs the GL context to be current.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"
#include "platform/render/batch2d.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/meshes.h"
#include "platform/render/shaders.h"
#include "platform/render/stadium.h"
#include "platform/render/textures.h"
#include "platform/render/ui_draw.h"
#include "platform/stadium_look.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fb {

namespace {

// Particles are drawn through the shared quad index buffer, so this must not exceed kQuadIndices;
// the vertex buffer is sized from it too.
constexpr int kMaxParticles = 640;

// Texture paths the world uses every frame, made once (a literal would build a string per use).
const std::string kBoardsTexture = "Textures/Stadium/boards";
const std::string kCrowdTexture = "Textures/Stadium/crowd";
const std::string kGrassTexture = "Textures/Pitch/grass_detail";
const std::string kHumanoidModel = "models/humanoid";
const std::string kBallModel = "models/ball";
const std::string kGoalModel = "models/goal";
constexpr int kMaxDecals = 64;
// 1024 quads address vertices 0 to 4095. Four vertices a quad let 16-bit indices reach 16384 quads
// at most.
constexpr int kQuadIndices = 1024;  // quads the shared 16-bit quad index buffer covers

// ---- looks ----

enum class Look { Model, Humanoid, Ball, Goal };
// Lit and Unlit run in the same program and differ only in their lit amount, which is 0 for Unlit.
// Decal selects the build of the mesh shader with DECAL defined.
enum class Kind { Lit, Unlit, Decal };

// The name is matched against a submesh's material name. The colour is written as it looks on
// screen and is squared by linear() before it reaches the shader.
struct SlotDefault {
  std::string_view name;
  Color color;
  Vec4 params;  // lit amount, specular, shininess, rim
  Kind kind;
};

// The models' own look per submesh name, for slots without a material.
constexpr SlotDefault kDefaults[] = {
    {"shirt", {0.86f, 0.86f, 0.86f, 1}, {1, 0.10f, 16, 0.30f}, Kind::Lit},
    {"shorts", {0.16f, 0.17f, 0.20f, 1}, {1, 0.08f, 16, 0.25f}, Kind::Lit},
    {"socks", {0.86f, 0.86f, 0.86f, 1}, {1, 0.08f, 16, 0.25f}, Kind::Lit},
    {"skin", {0.87f, 0.66f, 0.52f, 1}, {1, 0.06f, 12, 0.22f}, Kind::Lit},
    {"hair", {0.14f, 0.09f, 0.06f, 1}, {1, 0.22f, 24, 0.15f}, Kind::Lit},
    {"boots", {0.07f, 0.07f, 0.08f, 1}, {1, 0.45f, 40, 0.20f}, Kind::Lit},
    {"number", {1, 1, 1, 1}, {1, 0.05f, 16, 0.10f}, Kind::Decal},
    {"frame", {0.97f, 0.97f, 0.97f, 1}, {1, 0.50f, 40, 0.15f}, Kind::Lit},
    {"net", {0.93f, 0.93f, 0.96f, 1}, {0.6f, 0, 8, 0}, Kind::Lit},
    {"support", {0.42f, 0.44f, 0.48f, 1}, {1, 0.20f, 16, 0}, Kind::Lit},
    {"panel_light", {1, 1, 1, 1}, {1, 0.35f, 48, 0.10f}, Kind::Lit},
    {"panel_dark", {1, 1, 1, 1}, {1, 0.35f, 48, 0.10f}, Kind::Lit},
};
// Used for a submesh name that kDefaults does not list, so every slot has some colour and
// lighting.
constexpr SlotDefault kFallbackSlot{"", {0.75f, 0.75f, 0.75f, 1}, {1, 0.10f, 16, 0.10f}, Kind::Lit};

// A little variety among players drawn with the default skin and hair.
constexpr Color kSkinTones[] = {{0.93f, 0.74f, 0.60f, 1}, {0.80f, 0.58f, 0.43f, 1}, {0.60f, 0.41f, 0.29f, 1},
                                {0.42f, 0.28f, 0.19f, 1}, {0.88f, 0.68f, 0.54f, 1}};
constexpr Color kHairTones[] = {{0.10f, 0.07f, 0.05f, 1}, {0.30f, 0.19f, 0.10f, 1}, {0.55f, 0.40f, 0.22f, 1},
                                {0.07f, 0.07f, 0.08f, 1}};

// Returns a reference into constant tables that live as long as the program, so callers may keep
// it.
const SlotDefault& slotDefault(std::string_view name) {
  for (const SlotDefault& d : kDefaults)
    if (d.name == name) return d;
  return kFallbackSlot;
}

bool startsWith(const std::string& s, std::string_view p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }

// The program a material's shader name maps to; `known` is false for names we have none for.
Kind kindOf(const std::string& shader, bool& specular, bool& known) {
  // Both outputs are set before any test, so the caller's earlier values never leak through. The
  // tests run in order and the first match wins: "Transparent/Specular" is caught by the prefix
  // test just below and leaves specular false.
  specular = false;
  known = true;
  if (shader.empty() || shader == "Kit" || shader == "Diffuse" || shader == "Lit" || shader == "Standard" ||
      startsWith(shader, "Legacy Shaders/Diffuse") || startsWith(shader, "Mobile/Diffuse") ||
      startsWith(shader, "Transparent/"))
    return Kind::Lit;
  // The word may stand anywhere in the name, so "Mobile/Specular" and "Specular" both match.
  if (shader.find("Specular") != std::string::npos) {
    specular = true;
    return Kind::Lit;
  }
  if (startsWith(shader, "Unlit")) return Kind::Unlit;
  if (shader == "Decal") return Kind::Decal;
  // An unknown name is still drawn, as Lit; the flag only lets the caller report it.
  known = false;
  return Kind::Lit;
}

Vec3 linear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }
Vec3 linear(Vec3 c) { return c * c; }

// ---- programs ----

std::string withVersion(const char* source, const char* defines = "") {
  // GLSL requires the version directive to come before everything else, so the defines go between
  // it and the source.
  return std::string("#version 300 es\n") + defines + source;
}

// Holds a program and the locations of the uniforms that setLighting fills. A location of -1 is
// ignored by the glUniform calls, so a shader that lacks one of these uniforms needs no special
// case.
struct LitProgram {
  GLuint id = 0;
  GLint viewProj = -1, camPos = -1, sunDir = -1, sunColor = -1, sky = -1, ground = -1, fog = -1, fogDensity = -1;
  void build(const char* name, const char* vs, const char* fs, const char* defines = "") {
    // The defines reach the fragment stage only. The strings are kept in locals because c_str()
    // must stay valid during the build call.
    std::string v = withVersion(vs), f = withVersion(fs, defines);
    id = gl::buildProgram(name, v.c_str(), f.c_str());
    // A failed build leaves id at 0 and every location at -1; the drawing code tests id before it
    // uses a program.
    if (!id) return;
    viewProj = glGetUniformLocation(id, "uViewProj");
    camPos = glGetUniformLocation(id, "uCamPos");
    sunDir = glGetUniformLocation(id, "uSunDir");
    sunColor = glGetUniformLocation(id, "uSunColor");
    sky = glGetUniformLocation(id, "uSkyColor");
    ground = glGetUniformLocation(id, "uGroundColor");
    fog = glGetUniformLocation(id, "uFogColor");
    fogDensity = glGetUniformLocation(id, "uFogDensity");
  }
  GLint at(const char* uniform) const { return id ? glGetUniformLocation(id, uniform) : -1; }
};

// Adds the per-model uniforms. locate() must follow build(), since before that at() has no program
// to ask and gives -1.
struct MeshProgram : LitProgram {
  GLint model = -1, bones = -1, slotColor = -1, slotParams = -1, mainTex = -1, mainOffset = -1, detailTex = -1;
  GLint blend = -1;
  void locate() {
    blend = at("uBlend");
    model = at("uModel");
    bones = at("uBones");
    slotColor = at("uSlotColor");
    slotParams = at("uSlotParams");
    mainTex = at("uMainTex");
    mainOffset = at("uMainOffset");
    detailTex = at("uDetailTex");
  }
};

// These values serve a scene without a look. Fog, horizon, zenith and below are only starting
// values, because drawWorld sets them again each frame.
struct Environment {
  Vec3 sunDir = glm::normalize(Vec3(-0.45f, 0.80f, -0.40f));
  Vec3 sunColor{1.00f, 0.94f, 0.84f};
  Vec3 sky{0.34f, 0.40f, 0.50f};
  Vec3 ground{0.12f, 0.15f, 0.10f};
  Vec3 fog{0.60f, 0.68f, 0.80f};
  float fogDensity = 0.0095f;  // squared exponential: a light haze near, the horizon far
  Vec3 zenith{0.05f, 0.15f, 0.50f};
  Vec3 horizon{0.55f, 0.66f, 0.82f};
  Vec3 below{0.25f, 0.30f, 0.28f};
  // The sky's clouds, stars and sun disc, and the turf.
  float clouds = 0.7f, stars = 0, sunGlow = 1, cloudWhite = 1;
  // The turf and surround colours are held already squared, so applyLook has to convert the look's
  // values the same way.
  Vec3 grassA = linear(Vec3(0.24f, 0.50f, 0.17f)), grassB = linear(Vec3(0.29f, 0.57f, 0.21f));
  Vec3 surround = linear(Vec3(0.20f, 0.36f, 0.22f));
  Vec3 plaza = linear(Vec3(0.41f, 0.42f, 0.41f));
};

// Passes the values on unchanged, unlike linear(), which squares them.
Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The renderer's environment and the stadium's style from a scene's look (or the defaults).
void applyLook(const StadiumLook* look, Environment& env, StadiumStyle& style) {
  // Both are reset first, so nothing set by an earlier scene's look survives into one that has
  // none.
  env = {};
  style = {};
  if (!look) return;
  Vec3 sun = look->lightDirection;
  // A zero vector cannot be normalized, so a direction shorter than 0.0001 becomes straight up.
  env.sunDir = glm::length(sun) > 1e-4f ? glm::normalize(sun) : Vec3(0, 1, 0);
  env.sunColor = rgb(look->lightColor);
  env.sky = rgb(look->ambientSky);
  env.ground = rgb(look->ambientGround);
  env.fogDensity = look->fogDensity;
  env.clouds = look->clouds;
  env.cloudWhite = look->cloudWhite;
  env.stars = look->stars;
  env.sunGlow = look->sunGlow;
  env.grassA = linear(look->grassA);
  env.grassB = linear(look->grassB);
  env.surround = linear(look->surround);
  env.plaza = linear(look->plaza);
  // Stops at the shorter of the two lists; stands the look does not mention keep the style's own
  // colour.
  for (size_t k = 0; k < std::size(style.stands) && k < look->stands.size(); ++k) style.stands[k] = rgb(look->stands[k]);
  style.boardFrame = rgb(look->boardFrame);
  style.boardBack = rgb(look->boardBack);
  style.advertTint = rgb(look->advertTint);
  style.advertLit = look->advertLit;
  style.floodlights = look->floodlights;
  style.lampsOn = look->lampsOn;
  style.hall = look->hall;
  style.hallWalls = rgb(look->hallWalls);
  style.hallRoof = rgb(look->hallRoof);
}

// ---- scene cache ----

struct MeshItem {
  // One model to draw for one object. The references are tested again in drawItem, as the list can
  // outlive what they point to between two refreshes.
  Ref<GameObject> object;
  Ref<MeshRenderer> renderer;  // null: the built-in look
  Ref<Animation> animation;
  // Owned by the ModelCache, which holds each model through a unique_ptr, so the address does not
  // move when more models are loaded.
  GpuModel* model = nullptr;
  Look look = Look::Model;
  // A running number given out by refresh; it picks the skin and hair tones.
  int variant = 0;
  Pose pose;
  // Set by drawItem before its frustum test: the first bone's position for a skinned model, the
  // object's origin for a rigid one.
  Vec3 ground{0};  // where its shadow lies this frame
  bool drawn = false;
};

// Pairs a system with the part of a particle it still owes, so that rates below one particle a
// frame still emit.
struct Emitter {
  Ref<ParticleSystem> system;
  float pending = 0;
};

// While a particle is in the list its age is below its life, and life is at least 0.05, so age
// divided by life is a valid fraction below 1.
struct Particle {
  Vec3 position, velocity;
  float age, life, size;
  Color color;
};

// The layout must agree with the attribute pointers set in init. uv runs from -1 to 1 across the
// quad; mode is 0 for shadows, 2 for the marker with a direction and 1 for the marker without.
struct DecalVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
  float mode;
};

// Like DecalVertex, its field order and types are mirrored by attribute pointers in init, so
// change both together.
struct ParticleVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};

// Counts a renderer on the object itself as well as on its descendants, depth first. refresh uses
// it to withhold the built-in look from objects that bring their own meshes.
bool hasMeshRendererBelow(const GameObject& o) {
  if (o.getComponent<MeshRenderer>()) return true;
  for (const Transform* c : o.transform.children())
    if (hasMeshRendererBelow(c->gameObject())) return true;
  return false;
}

// Compares the type's name, so the component's class need not be known here; only an exact match
// counts.
bool hasComponentNamed(const GameObject& o, std::string_view type) {
  for (const auto& c : o.components())
    if (c->type().name == type) return true;
  return false;
}

void planes(const Mat4& m, std::array<Vec4, 6>& out) {
  // GLM stores columns, so m[c][r] with a fixed r collects one row of the matrix.
  Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Written with
  // rows, x >= -w becomes (r3 + r0) . p >= 0, so each plane's normal points inward.
  out = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // Dividing by the normal's length makes the plane equation give true distances, which visible()
  // compares with a radius.
  for (Vec4& p : out) p /= glm::length(Vec3(p));
}

bool visible(const std::array<Vec4, 6>& frustum, Vec3 c, float r) {
  for (const Vec4& p : frustum)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

}  // namespace

// All GL names, caches and per-scene lists. The vectors for vertices and bones are working space
// reused from frame to frame to avoid allocating.
struct Renderer::Impl {
  std::string contentDir;
  TextureCache textures;
  ModelCache models;
  Font font;
  Batch2D batch;
  UiPainter ui;
  RenderStats stats;
  Environment env;
  // Set at the end of init, even when a program failed to build, so that release still deletes
  // what was made.
  bool ready = false;

  MeshProgram mesh, meshDecal;
  LitProgram staticProg, pitch;
  GLint staticTex = -1, pitchDetail = -1, pitchSize = -1, grassA = -1, grassB = -1, surround = -1, plaza = -1;
  GLuint sky = 0, decal = 0, particle = 0;
  GLint skyInv = -1, skyCam = -1, skyZenith = -1, skyHorizon = -1, skyBelow = -1, skySun = -1, skyLook = -1;
  GLint decalViewProj = -1, particleViewProj = -1, particleLight = -1;

  // emptyVao is for the sky, which has no vertex attributes. quadIbo is shared by the decals, the
  // particles and the ground.
  GLuint emptyVao = 0, quadIbo = 0;
  GLuint decalVao = 0, decalVbo = 0, particleVao = 0, particleVbo = 0;
  GLuint stadiumVao = 0, stadiumVbo = 0, stadiumIbo = 0, groundVao = 0, groundVbo = 0;
  IndexRange plainRange, advertRange, crowdRange;
  bool haveStadium = false;
  StadiumLayout layout;
  Ref<StadiumLook> look;  // the scene's, when its "Pitch" carries one

  // The scene as last seen.
  const Scene* scene = nullptr;
  // Kept beside the scene pointer because a new scene may be allocated at the address of an old
  // one; comparing the first object as well tells them apart.
  Ref<GameObject> firstObject, lastObject;
  size_t objectCount = 0;
  std::vector<MeshItem> items;
  std::vector<Emitter> emitters;
  std::vector<UiItem> uiItems;
  std::vector<Ref<GameObject>> balls;
  Ref<GameObject> selector;

  std::vector<Particle> particles;
  std::vector<DecalVertex> decals;
  std::vector<ParticleVertex> particleVerts;
  // Shared by all models: each drawItem call overwrites them and uploads the result before the
  // next one starts.
  std::vector<Mat4> boneWorld, boneSkin;
  // One blender for each skinned model, not for each player; what belongs to one player is the
  // pose in its MeshItem.
  std::unordered_map<const GpuModel*, std::unique_ptr<PoseBlender>> blenders;
  std::unordered_set<std::string> unknownShaders;
  uint32_t seed = 12345;

  float random01() {
    // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. The upper 24 bits fit
    // a float exactly, so the result reaches at most 16777215 / 16777216 and never 1. The fixed
    // seed repeats the same sequence in each run.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  }

  bool init(const std::string& dir);
  void release();
  void refresh(Scene& s);
  void buildStadium(Scene& s);
  void releaseStadium();
  void setLighting(const LitProgram& p, const Mat4& viewProj, Vec3 camPos) const;
  void drawWorld(const Camera& cam, float aspect, float dt);
  void drawItem(MeshItem& it, const std::array<Vec4, 6>& frustum);
  // A model with a "Transparent/..." material waits for the blended pass.
  static bool seeThrough(const MeshItem& it) {
    const MeshRenderer* mr = it.renderer.get();
    // The built-in looks have no renderer and are always drawn in the opaque pass.
    if (!mr) return false;
    // One such material moves the whole model to the blended pass, including its other slots.
    for (const Material& m : mr->materials)
      if (startsWith(m.shader, "Transparent/")) return true;
    return false;
  }
  void updateParticles(float dt);
  void drawDecals(const Mat4& viewProj);
  void drawParticles(const Mat4& viewProj, const Mat4& view);
};

// Returns false when the 2D batch or a required program fails, but carries on to the end so that
// the object stays in a state release can handle.
bool Renderer::Impl::init(const std::string& dir) {
  contentDir = dir;
  textures.init(dir);
  models.init(dir);
  bool ok = batch.init();
  font.load(dir + "/fonts/DejaVuSans-Bold.ttf");
  ui.init(textures, font, batch);

  mesh.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  mesh.locate();
  // Same sources as the plain mesh program; the define switches the fragment shader to its decal
  // form.
  meshDecal.build("mesh decal", shaders::kMeshVertex, shaders::kMeshFragment, "#define DECAL 1\n");
  meshDecal.locate();
  staticProg.build("stadium", shaders::kStaticVertex, shaders::kStaticFragment);
  staticTex = staticProg.at("uTex");
  pitch.build("pitch", shaders::kPitchVertex, shaders::kPitchFragment);
  pitchDetail = pitch.at("uDetail");
  pitchSize = pitch.at("uPitch");
  grassA = pitch.at("uGrassA");
  grassB = pitch.at("uGrassB");
  surround = pitch.at("uSurround");
  plaza = pitch.at("uPlaza");
  {
    std::string v = withVersion(shaders::kSkyVertex), f = withVersion(shaders::kSkyFragment);
    sky = gl::buildProgram("sky", v.c_str(), f.c_str());
    if (sky) {
      skyInv = glGetUniformLocation(sky, "uInvViewProj");
      skyCam = glGetUniformLocation(sky, "uCamPos");
      skyZenith = glGetUniformLocation(sky, "uZenith");
      skyHorizon = glGetUniformLocation(sky, "uHorizon");
      skyBelow = glGetUniformLocation(sky, "uBelow");
      skySun = glGetUniformLocation(sky, "uSunDir");
      skyLook = glGetUniformLocation(sky, "uLook");
    }
    v = withVersion(shaders::kDecalVertex);
    f = withVersion(shaders::kDecalFragment);
    decal = gl::buildProgram("decal", v.c_str(), f.c_str());
    if (decal) decalViewProj = glGetUniformLocation(decal, "uViewProj");
    v = withVersion(shaders::kParticleVertex);
    f = withVersion(shaders::kParticleFragment);
    particle = gl::buildProgram("particle", v.c_str(), f.c_str());
    if (particle) {
      particleViewProj = glGetUniformLocation(particle, "uViewProj");
      particleLight = glGetUniformLocation(particle, "uLight");
    }
  }
  // Only these are required. The sky, decal, particle and mesh decal programs may be missing, and
  // their draws are then skipped.
  ok = ok && mesh.id && staticProg.id && pitch.id;

  glGenVertexArrays(1, &emptyVao);
  std::vector<uint16_t> quads;
  quads.reserve(kQuadIndices * 6);
  // Each quad is two triangles over its four vertices: quad 2 gives 8, 9, 10 and 8, 10, 11.
  for (int q = 0; q < kQuadIndices; ++q)
    for (int k : {0, 1, 2, 0, 2, 3}) quads.push_back(static_cast<uint16_t>(q * 4 + k));
  glGenBuffers(1, &quadIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * 2), quads.data(), GL_STATIC_DRAW);

  // With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glGenVertexArrays(1, &decalVao);
  glGenBuffers(1, &decalVbo);
  glBindVertexArray(decalVao);
  glBindBuffer(GL_ARRAY_BUFFER, decalVbo);
  glBufferData(GL_ARRAY_BUFFER, kMaxDecals * 4 * sizeof(DecalVertex), nullptr, GL_STREAM_DRAW);
  // The index buffer binding is stored in the vertex array object, so it has to be made while
  // decalVao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  auto ds = static_cast<GLsizei>(sizeof(DecalVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds, at(offsetof(DecalVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ds, at(offsetof(DecalVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps the bytes 0 to 255 onto 0 to 1 in the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ds, at(offsetof(DecalVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, ds, at(offsetof(DecalVertex, mode)));

  glGenVertexArrays(1, &particleVao);
  glGenBuffers(1, &particleVbo);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, kMaxParticles * 4 * sizeof(ParticleVertex), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  auto ps = static_cast<GLsizei>(sizeof(ParticleVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, at(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, at(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ps, at(offsetof(ParticleVertex, color)));
  // Unbound so that a later index buffer binding cannot change particleVao.
  glBindVertexArray(0);

  particles.reserve(kMaxParticles);
  decals.reserve(kMaxDecals * 4);
  particleVerts.reserve(kMaxParticles * 4);
  // Resized, not just reserved, because drawItem writes into them by index and through spans.
  boneWorld.resize(shaders::kMaxBones);
  boneSkin.resize(shaders::kMaxBones);
  gl::check("renderer init");
  ready = true;
  return ok;
}

// Sets the names back to 0, so it may be called with no stadium built and more than once;
// buildStadium calls it before each build.
void Renderer::Impl::releaseStadium() {
  if (stadiumVbo) glDeleteBuffers(1, &stadiumVbo);
  if (stadiumIbo) glDeleteBuffers(1, &stadiumIbo);
  if (stadiumVao) glDeleteVertexArrays(1, &stadiumVao);
  if (groundVbo) glDeleteBuffers(1, &groundVbo);
  if (groundVao) glDeleteVertexArrays(1, &groundVao);
  stadiumVbo = stadiumIbo = stadiumVao = groundVbo = groundVao = 0;
  haveStadium = false;
}

// Does nothing before init or on a second call, thanks to ready. The context must still be
// current, as the GL names are deleted here.
void Renderer::Impl::release() {
  if (!ready) return;
  releaseStadium();
  for (GLuint p : {mesh.id, meshDecal.id, staticProg.id, pitch.id, sky, decal, particle})
    if (p) glDeleteProgram(p);
  for (GLuint b : {quadIbo, decalVbo, particleVbo}) glDeleteBuffers(1, &b);
  for (GLuint a : {emptyVao, decalVao, particleVao}) glDeleteVertexArrays(1, &a);
  batch.release();
  font.release();
  models.release();
  textures.release();
  ready = false;
}

// ---- the scene's contents, looked up once per scene (and again when objects come or go) ----

void Renderer::Impl::refresh(Scene& s) {
  const auto& objects = s.objects();
  // Both stay null for an empty scene, which therefore never counts as the same scene and is
  // looked up again on each call.
  GameObject* first = objects.empty() ? nullptr : objects.front().get();
  GameObject* last = objects.empty() ? nullptr : objects.back().get();
  bool sameScene = scene == &s && firstObject.get() == first && first;
  // New objects are appended, so a count or a last object that changed means a new look-up
  // (even when one object went and another came in the same frame).
  if (sameScene && objectCount == objects.size() && lastObject.get() == last) return;
  // Particles and the stadium belong to the scene as a whole; when objects merely come or go, only
  // the lists below are made again.
  if (!sameScene) {
    particles.clear();
    buildStadium(s);
  }
  scene = &s;
  firstObject = first;
  lastObject = last;
  objectCount = objects.size();
  // Emptying the lists also discards poses and pending emission; drawItem computes the poses anew
  // before they are drawn.
  items.clear();
  emitters.clear();
  uiItems.clear();
  balls.clear();
  selector = nullptr;

  // Goal frames: the parents of Goal components carry the goal model.
  std::vector<const GameObject*> goalRoots;
  // Gathered in a pass of its own because a goal's root may stand earlier in the object list than
  // the child carrying the Goal component.
  for (const auto& o : objects)
    if (hasComponentNamed(*o, "Goal"))
      if (Transform* p = o->transform.parent()) goalRoots.push_back(&p->gameObject());

  // Counts items over the whole list, so a look-up after objects were added or removed may give a
  // player another number.
  int variant = 0;
  for (const auto& owned : objects) {
    GameObject& o = *owned;
    auto add = [&](GpuModel* model, MeshRenderer* mr, Look look) {
      // A model that could not be loaded yields no item and uses up no variant number.
      if (!model) return;
      MeshItem it;
      it.object = &o;
      it.renderer = mr;
      it.model = model;
      it.look = look;
      it.variant = variant++;
      if (model->data.skinned()) {
        // The mesh may sit on a child while the Animation is on an object above it, so the search
        // goes up the parents.
        it.animation = o.getComponentInParent<Animation>();
        it.pose = restPose(model->data);
        // The reference lets a missing blender be filled in place. Blenders stay across refreshes,
        // as they depend on the model only.
        auto& b = blenders[model];
        if (!b) b = std::make_unique<PoseBlender>(model->data);
      }
      items.push_back(std::move(it));
    };
    // A renderer that names a mesh wins. One with an empty mesh name draws nothing, and it also
    // rules out the built-in looks, since hasMeshRendererBelow counts the object itself.
    if (MeshRenderer* mr = o.getComponent<MeshRenderer>(); mr && !mr->mesh.empty()) {
      add(models.get(mr->mesh), mr, Look::Model);
    } else if (!hasMeshRendererBelow(o)) {
      // The three tests are independent, so an object that meets two of them gets two items.
      if (o.getComponent<Animation>()) add(models.get(kHumanoidModel), nullptr, Look::Humanoid);
      if (o.tag == "Ball") add(models.get(kBallModel), nullptr, Look::Ball);
      if (std::find(goalRoots.begin(), goalRoots.end(), &o) != goalRoots.end())
        add(models.get(kGoalModel), nullptr, Look::Goal);
    }
    // Recorded by tag whatever mesh the ball uses, so one with its own renderer casts a shadow
    // too.
    if (o.tag == "Ball") balls.push_back(&o);
    // If several objects carry the tag, the last in the list is used.
    if (o.tag == "PlayerSelected") selector = &o;
    if (ParticleSystem* p = o.getComponent<ParticleSystem>()) emitters.push_back({p, 0});
    UiItem ui;
    if (UiPainter::collect(o, ui)) uiItems.push_back(ui);
  }
}

// Replaces the stadium with one shaped by the scene's colliders. Without a pitch object it only
// resets the environment and style to their defaults, and haveStadium stays false.
void Renderer::Impl::buildStadium(Scene& s) {
  releaseStadium();
  GameObject* pitchObject = s.find("Pitch");
  if (!pitchObject) pitchObject = s.resolve("Pitch");
  look = pitchObject ? pitchObject->getComponent<StadiumLook>() : nullptr;
  StadiumStyle style;
  applyLook(look.get(), env, style);
  if (!pitchObject) return;
  layout = {};
  const auto& objects = s.objects();
  for (const auto& o : objects) {
    if (o->tag != "Scenary") continue;
    BoxCollider* box = o->getComponent<BoxCollider>();
    if (!box) continue;
    // Posts, bars and nets belong to a goal, not to the boards.
    bool inGoal = false;
    // Climbs from the box's parent and, at each ancestor, looks among its direct children for a
    // Goal component. A post is thus found even when the component sits on a sibling.
    for (Transform* t = o->transform.parent(); t && !inGoal; t = t->parent())
      for (Transform* c : t->children())
        if (hasComponentNamed(c->gameObject(), "Goal")) inGoal = true;
    if (inGoal) continue;
    // Boards stand on the ground and reach about hip height; taller or raised boxes are the
    // invisible walls and roof that keep the ball in.
    Mat4 world = o->transform.localToWorld() * glm::translate(Mat4(1), box->center);
    // The length of the matrix's second column is the scale along the box's own y axis: a size of
    // 1 scaled by 0.8 is 0.8 high.
    float height = glm::length(Vec3(world[1])) * box->size.y;
    // The translation in world already includes the collider's centre, so half the height below it
    // is the underside. With the centre at 0.4 and a height of 0.8 the bottom is 0.
    float bottom = world[3].y - height * 0.5f;
    if (height > 2.0f || bottom > 0.3f) continue;
    layout.boards.push_back({world, box->size});
  }
  measurePitch(layout);
  // The namespace is needed because this member function hides the free function of the same name.
  StadiumMesh m = fb::buildStadium(layout, style);
  // Three parts of one index buffer, kept apart because each is drawn with a different texture.
  plainRange = m.plain;
  advertRange = m.adverts;
  crowdRange = m.crowd;

  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glGenVertexArrays(1, &stadiumVao);
  glGenBuffers(1, &stadiumVbo);
  glGenBuffers(1, &stadiumIbo);
  glBindVertexArray(stadiumVao);
  glBindBuffer(GL_ARRAY_BUFFER, stadiumVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(StaticVertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  // The stadium uses 32-bit indices, so its draws must say GL_UNSIGNED_INT, unlike those through
  // quadIbo.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stadiumIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  auto ss = static_cast<GLsizei>(sizeof(StaticVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ss, at(offsetof(StaticVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, ss, at(offsetof(StaticVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ss, at(offsetof(StaticVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, ss, at(offsetof(StaticVertex, color)));

  // The ground: one large quad; the pitch program paints grass, stripes and lines on it.
  const float e = 260;  // far enough for the fog to hide its edge
  // Wound so that its front, cross(b - a, c - a), faces up.
  const float ground[] = {-e, 0, -e, -e, 0, e, e, 0, e, e, 0, -e};
  glGenVertexArrays(1, &groundVao);
  glGenBuffers(1, &groundVbo);
  glBindVertexArray(groundVao);
  glBindBuffer(GL_ARRAY_BUFFER, groundVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof ground, ground, GL_STATIC_DRAW);
  // The ground has four vertices and reads just the first six shared indices, 0, 1, 2 and 0, 2, 3.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  glBindVertexArray(0);
  gl::check("stadium upload");
  // Load what the stadium draws with now rather than in the middle of play.
  textures.get(kBoardsTexture);
  textures.get(kCrowdTexture);
  textures.get(kGrassTexture);
  // Set last; until then drawWorld leaves out both the stands and the ground.
  haveStadium = true;
}

// ---- drawing ----

void Renderer::Impl::setLighting(const LitProgram& p, const Mat4& viewProj, Vec3 camPos) const {
  // Uniforms belong to a program, so each lit program needs its own call. The program stays
  // current afterwards, which the callers rely on when they set further uniforms; its id must not
  // be 0.
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(p.camPos, 1, &camPos.x);
  glUniform3fv(p.sunDir, 1, &env.sunDir.x);
  glUniform3fv(p.sunColor, 1, &env.sunColor.x);
  glUniform3fv(p.sky, 1, &env.sky.x);
  glUniform3fv(p.ground, 1, &env.ground.x);
  glUniform3fv(p.fog, 1, &env.fog.x);
  glUniform1f(p.fogDensity, env.fogDensity);
}

// Poses the model, tests it against the frustum, fills colour and lighting tables by slot and then
// issues as few draws as the textures allow. It serves both passes: blending, depth writes and the
// uBlend uniform are set by drawWorld beforehand.
void Renderer::Impl::drawItem(MeshItem& it, const std::array<Vec4, 6>& frustum) {
  it.drawn = false;
  GameObject* o = it.object.get();
  if (!o || !o->activeInHierarchy() || !it.model) return;
  MeshRenderer* mr = it.renderer.get();
  // A null renderer is normal for the built-in looks; only an item made from a renderer depends on
  // one that is present and enabled.
  if (it.look == Look::Model && (!mr || !mr->enabled())) return;
  GpuModel& m = *it.model;
  const ModelData& d = m.data;
  Mat4 world = o->transform.localToWorld();

  // Pose first: the shadow needs the hips even when the body is off screen.
  size_t bones = 1;
  if (d.skinned()) {
    bones = std::min<size_t>(d.bones.size(), shaders::kMaxBones);
    Animation* a = it.animation.get();
    auto found = blenders.find(&m);
    PoseBlender* blender = found != blenders.end() ? found->second.get() : nullptr;
    int used = a && blender ? blender->fromPlayer(a->player(), m.clips, it.pose) : 0;
    // With no animation, or no clip contributing, the model stands in its rest pose instead of
    // keeping the last one.
    if (used == 0) setRestPose(d, it.pose);
    std::span<Mat4> w(boneWorld.data(), bones), s(boneSkin.data(), bones);
    // A skeleton with more bones than the shader's array holds is not drawn at all, since part of
    // its vertices would have no matrix.
    if (bones != d.bones.size() || !computeSkinning(d, it.pose, w, s)) return;
    // Column 3 of a matrix is its translation, so this is the first bone's position carried from
    // model to world space.
    it.ground = Vec3(world * boneWorld[0][3]);
  } else {
    // Rigid models go through the same shader; a single identity bone leaves their vertices where
    // they are.
    boneSkin[0] = Mat4(1);
    it.ground = Vec3(world[3]);
  }
  Vec3 scale = o->transform.lossyScale();
  // The largest scale keeps the sphere around the model when the axes differ, and the absolute
  // value copes with mirroring: radius 0.5 under a scale of (1, -3, 2) becomes 1.5.
  float radius = m.radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  if (!visible(frustum, Vec3(world * Vec4(m.centre, 1)), radius)) return;
  it.drawn = true;

  // Per slot: colour and lighting, then draw runs of consecutive slots that share textures.
  std::array<float, shaders::kMaxSlots * 4> colors{}, params{};
  struct SlotTex {
    const Texture* main;
    Vec2 offset;
    const Texture* detail;
    Kind kind;
    bool hidden;
  };
  // Submeshes past kMaxSlots are left out, because the shader's tables have no entry for them.
  std::array<SlotTex, shaders::kMaxSlots> tex{};
  size_t slots = std::min<size_t>(d.submeshes.size(), shaders::kMaxSlots);
  // The first detail mask found in any of the materials is lent to decal slots that have no
  // texture of their own.
  const std::string* numberTexture = nullptr;
  if (mr)
    for (const Material& mat : mr->materials)
      if (const std::string& t = mat.getTexture("_DetailMaskTex"); !t.empty()) {
        numberTexture = &t;
        break;
      }
  for (size_t sIdx = 0; sIdx < slots; ++sIdx) {
    const Submesh& sm = d.submeshes[sIdx];
    const SlotDefault& def = slotDefault(sm.material);
    // Materials pair with submeshes by index. When there are fewer materials than submeshes, the
    // remaining slots use their defaults.
    const Material* mat = mr && sIdx < mr->materials.size() ? &mr->materials[sIdx] : nullptr;
    Color c = def.color;
    Vec4 p = def.params;
    Kind kind = def.kind;
    SlotTex& st = tex[sIdx];
    st = {&textures.white(), Vec2(0), nullptr, kind, false};
    // Only without a material, so a colour chosen by the scene is never replaced. Variant 7 takes
    // tone 7 % 5 = 2.
    if (sm.material == "skin" && !mat) c = kSkinTones[static_cast<size_t>(it.variant) % std::size(kSkinTones)];
    // Steps through the hair tones in another order than the skin: variants 0, 1, 2, 3 take tones
    // 3, 2, 1, 0. With five skin and four hair tones a pairing repeats only after 20 variants.
    if (sm.material == "hair" && !mat) c = kHairTones[static_cast<size_t>(it.variant * 7 + 3) % std::size(kHairTones)];
    if (mat) {
      bool specular = false, known = true;
      kind = kindOf(mat->shader, specular, known);
      // insert().second is true only the first time a name is added, so each unknown shader is
      // logged once and not once a frame.
      if (!known && unknownShaders.insert(mat->shader).second)
        logLine("render: no program for shader \"%s\"; drawn with the lit kit look", mat->shader.c_str());
      if (kind == Kind::Unlit) {
        // The first colour present is used: _UnlitColor, then _Color, then the slot's default.
        c = mat->hasColor("_UnlitColor") ? mat->getColor("_UnlitColor") : mat->hasColor("_Color") ? mat->getColor("_Color") : c;
        p.x = 0;
      } else if (kind == Kind::Decal) {
        // Falls back to white rather than to the slot's default, so the texture's look is not
        // tinted.
        c = mat->hasColor("_Color") ? mat->getColor("_Color") : Color{1, 1, 1, 1};
      } else if (mat->hasColor("_Color")) {
        c = mat->getColor("_Color");
      }
      if (specular) {
        Color sc = mat->getColor("_SpecColor");
        // The average of the specular colour scaled into 0 to 0.3: white gives 0.3 and a mid grey
        // of 0.5 gives 0.15.
        p.y = std::min(0.3f, (sc.r + sc.g + sc.b) / 3 * 0.3f);
        // The material's 0 to 1 value becomes an exponent: 0.5 gives 64, while 0.01 would give
        // 1.28 and is raised to 4.
        p.z = std::max(4.0f, mat->getFloat("_Shininess") * 128.0f);
      }
      // A decal keeps the white main texture; its _MainTex is considered below as the detail
      // texture instead.
      if (const std::string& t = mat->getTexture("_MainTex"); !t.empty() && kind != Kind::Decal) {
        st.main = &textures.get(t);
        st.offset = mat->getTextureOffset("_MainTex");
      }
      if (kind == Kind::Decal) {
        const std::string& t = mat->getTexture("_DetailMaskTex");
        const std::string& mt = mat->getTexture("_MainTex");
        // The slot's own mask comes first, then its main texture, then the mask borrowed from
        // another material.
        const std::string* use = !t.empty() ? &t : !mt.empty() ? &mt : numberTexture;
        st.detail = use ? &textures.get(*use) : nullptr;
      }
    } else if (kind == Kind::Decal) {
      st.detail = numberTexture ? &textures.get(*numberTexture) : nullptr;
    }
    st.kind = kind;
    // A decal with no texture has nothing to show, so the drawing loop passes over it.
    st.hidden = kind == Kind::Decal && !st.detail;
    // Only the colour is squared; alpha is a coverage and goes to the shader unchanged.
    Vec3 lc = linear(c);
    colors[sIdx * 4 + 0] = lc.x;
    colors[sIdx * 4 + 1] = lc.y;
    colors[sIdx * 4 + 2] = lc.z;
    colors[sIdx * 4 + 3] = c.a;
    params[sIdx * 4 + 0] = p.x;
    params[sIdx * 4 + 1] = p.y;
    params[sIdx * 4 + 2] = p.z;
    params[sIdx * 4 + 3] = p.w;
  }

  // The goal's net is open on one side of each strip: draw both faces.
  if (it.look == Look::Goal) glDisable(GL_CULL_FACE);
  glBindVertexArray(m.vao);
  // Remembers the program in use, so the matrices and slot tables are uploaded once for each
  // switch and not for each run.
  const MeshProgram* current = nullptr;
  size_t run = 0;
  // Slots 0 to 3 sharing the white texture and slot 4 a number decal make two draws. Colours may
  // differ inside a run, since each vertex looks up its own slot in the tables.
  while (run < slots) {
    if (tex[run].hidden) {
      ++run;
      continue;
    }
    size_t end = run + 1;
    // Lit and Unlit slots may share a run because params tells them apart; only a change to or
    // from Decal needs another program. The run's first slot is already known not to be hidden.
    auto same = [&](const SlotTex& a, const SlotTex& b) {
      return !b.hidden && (a.kind == Kind::Decal) == (b.kind == Kind::Decal) && a.main == b.main &&
             a.offset == b.offset && a.detail == b.detail;
    };
    while (end < slots && same(tex[run], tex[end])) ++end;
    const MeshProgram& prog = tex[run].kind == Kind::Decal ? meshDecal : mesh;
    // If this program failed to build, its runs are skipped and the others still draw.
    if (prog.id) {
      if (current != &prog) {
        current = &prog;
        glUseProgram(prog.id);
        glUniformMatrix4fv(prog.model, 1, GL_FALSE, &world[0][0]);
        glUniformMatrix4fv(prog.bones, static_cast<GLsizei>(bones), GL_FALSE, &boneSkin[0][0][0]);
        glUniform4fv(prog.slotColor, shaders::kMaxSlots, colors.data());
        glUniform4fv(prog.slotParams, shaders::kMaxSlots, params.data());
        glUniform1i(prog.mainTex, 0);
        glUniform1i(prog.detailTex, 1);
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex[run].main->id);
      // A sampler object overrides the texture's own wrap and filter settings for its unit.
      glBindSampler(0, textures.repeatSampler());
      glUniform2f(prog.mainOffset, tex[run].offset.x, tex[run].offset.y);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, tex[run].detail ? tex[run].detail->id : textures.white().id);
      // Clamped so that the detail image does not repeat beyond its edges.
      glBindSampler(1, textures.clampSampler());
      // One draw covers the whole run, which needs the submeshes' indices to lie back to back in
      // slot order: start at the first, then add up the counts.
      uint32_t first = d.submeshes[run].firstIndex;
      uint32_t count = 0;
      for (size_t k = run; k < end; ++k) count += d.submeshes[k].indexCount;
      // GL wants a byte offset: first index 300 is byte 1200.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(count / 3);
    }
    run = end;
  }
  if (it.look == Look::Goal) glEnable(GL_CULL_FACE);
}

// Expects the frame's time step in seconds as dt. New particles are added after the ageing loop,
// so they are drawn once at age 0 before they first move.
void Renderer::Impl::updateParticles(float dt) {
  // Age and move what is alive; emit from the systems that play.
  for (size_t i = 0; i < particles.size();) {
    Particle& p = particles[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last particle fills the gap, so removal costs the same wherever it happens. The index
      // is not advanced, because the particle moved here has yet to be aged; list order is not
      // kept.
      p = particles.back();
      particles.pop_back();
      continue;
    }
    p.position += p.velocity * dt;
    // Drag of about 3 percent at dt 0.016. The clamp matters from dt 0.5 upward, where the factor
    // would otherwise turn negative and reverse the motion.
    p.velocity *= std::max(0.0f, 1.0f - 2.0f * dt);
    p.velocity.y += 0.15f * dt;
    ++i;
  }
  // With no time passing nothing is emitted, while existing particles stay as they are.
  if (dt <= 0) return;
  for (Emitter& e : emitters) {
    ParticleSystem* ps = e.system.get();
    if (!ps || !ps->isActiveAndEnabled() || !ps->isPlaying()) {
      // Forgets the fraction, so a system that starts again does not begin with a leftover.
      e.pending = 0;
      continue;
    }
    // A rate of 20 with dt 0.016 adds 0.32 a frame: the fourth frame reaches 1.28, emits one
    // particle and carries 0.28 on.
    e.pending += ps->rate * dt;
    Vec3 at = ps->transform().position();
    while (e.pending >= 1) {
      e.pending -= 1;
      // At the limit the loop still uses up what is pending, so no burst follows once room
      // appears.
      if (particles.size() >= static_cast<size_t>(kMaxParticles)) continue;
      Particle p;
      // Spreads the start up to 0.15 to each side in x and z, and up to 0.03 above the system's
      // position.
      p.position = at + Vec3(random01() - 0.5f, random01() * 0.1f, random01() - 0.5f) * 0.3f;
      p.velocity = Vec3((random01() - 0.5f) * 0.7f, 0.35f + random01() * 0.5f, (random01() - 0.5f) * 0.7f);
      p.age = 0;
      // Varies the lifetime between 0.7 and 1.3 times the system's; the floor keeps the division
      // by life in drawParticles valid.
      p.life = std::max(0.05f, ps->lifetime * (0.7f + 0.6f * random01()));
      p.size = ps->size * (0.8f + 0.4f * random01());
      p.color = ps->color;
      particles.push_back(p);
    }
  }
}

// Collects all ground quads of the frame and draws them with one call. They blend in the order
// they are added, so the marker goes over the shadows.
void Renderer::Impl::drawDecals(const Mat4& viewProj) {
  decals.clear();
  auto quad = [&](Vec3 c, Vec3 a, Vec3 b, Color col, float mode) {
    // Once 64 quads are held, further ones are dropped, which keeps the upload within its buffer.
    if (decals.size() + 4 > static_cast<size_t>(kMaxDecals) * 4) return;
    uint8_t rgba[4] = {unitToByte(col.r), unitToByte(col.g), unitToByte(col.b), unitToByte(col.a)};
    const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& u : uv) {
      // a and b are half extents: the corners lie at c plus or minus each of them.
      Vec3 p = c + a * u.x + b * u.y;
      decals.push_back({{p.x, p.y, p.z}, {u.x, u.y}, {rgba[0], rgba[1], rgba[2], rgba[3]}, mode});
    }
  };
  // Soft shadows stretched away from the sun.
  Vec3 away = glm::normalize(Vec3(-env.sunDir.x, 0, -env.sunDir.z));
  Vec3 side(-away.z, 0, away.x);
  for (const MeshItem& it : items) {
    GameObject* o = it.object.get();
    if (!o || !o->activeInHierarchy() || !it.model || !it.model->data.skinned()) continue;
    // Uses the point drawItem stored earlier in this frame; the small height lifts the shadow off
    // the ground plane at 0.
    Vec3 c(it.ground.x, 0.012f, it.ground.z);
    // The half extents make it 1.5 long and 1.0 wide, shifted 0.18 away from the sun.
    quad(c + away * 0.18f, away * 0.75f, side * 0.5f, Color{0, 0.02f, 0, 0.5f}, 0);
  }
  for (const Ref<GameObject>& b : balls) {
    GameObject* o = b.get();
    if (!o || !o->activeInHierarchy()) continue;
    Vec3 p = o->transform.position();
    float h = std::max(0.0f, p.y - 0.11f);
    // The shadow grows, drifts and fades as the ball rises. At y = 1.11, h is 1, the radius 0.25,
    // the shift 0.34 and the alpha 0.55 / 2.2 = 0.25.
    float r = 0.2f * (1 + h * 0.25f);
    quad(Vec3(p.x, 0.013f, p.z) + away * (0.04f + h * 0.3f), away * r * 1.2f, side * r,
         Color{0, 0.02f, 0, 0.55f / (1 + h * 1.2f)}, 0);
  }
  // The marker under the controlled player, shown only when someone stands on it.
  if (GameObject* sel = selector.get(); sel && sel->activeInHierarchy()) {
    Vec3 p = sel->transform.position();
    bool onPlayer = false;
    // Distance is measured on the ground only, so a player's hip height does not matter; within
    // 1.2 counts as standing on it.
    for (const MeshItem& it : items)
      if (it.model && it.model->data.skinned() && glm::length(Vec2(it.ground.x - p.x, it.ground.z - p.z)) < 1.2f)
        onPlayer = true;
    if (onPlayer) {
      // The marker's arrow is drawn toward its local -y (rotate_selector lays it flat).
      Vec3 heading = sel->transform.transformDirection(Vec3(0, -1, 0));
      heading.y = 0;
      float len = glm::length(heading);
      // Below 0.3 the flattened direction is too short to mean anything, as when the marker stands
      // almost upright. It then faces +z and uses mode 1 in place of 2.
      Vec3 f = len > 0.3f ? heading / len : Vec3(0, 0, 1);
      Vec3 r(f.z, 0, -f.x);
      quad(Vec3(p.x, 0.016f, p.z), r * 0.85f, f * 0.85f, Color{1, 0.86f, 0.2f, 0.9f}, len > 0.3f ? 2.0f : 1.0f);
    }
  }
  if (decals.empty() || !decal) return;
  glUseProgram(decal);
  glUniformMatrix4fv(decalViewProj, 1, GL_FALSE, &viewProj[0][0]);
  glBindVertexArray(decalVao);
  glBindBuffer(GL_ARRAY_BUFFER, decalVbo);
  // Giving the buffer new storage of the same size lets the driver keep the old contents for draws
  // still in progress instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, kMaxDecals * 4 * sizeof(DecalVertex), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(decals.size() * sizeof(DecalVertex)), decals.data());
  // Four vertices make six indices, so 8 vertices give 12; the type matches the 16-bit quadIbo.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(decals.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(decals.size() / 2);
}

void Renderer::Impl::drawParticles(const Mat4& viewProj, const Mat4& view) {
  // Here particle is the GL program, which is 0 when it failed to build.
  if (particles.empty() || !particle) return;
  particleVerts.clear();
  // The first two rows of the view matrix's rotation are the camera's right and up axes in world
  // space; quads built on them face the camera.
  Vec3 right(view[0][0], view[1][0], view[2][0]);
  Vec3 up(view[0][1], view[1][1], view[2][1]);
  for (const Particle& p : particles) {
    float t = p.age / p.life;
    // Grows from half the particle's size at birth to one and a half times at the end.
    float size = p.size * (0.5f + t);
    // Fades in over the first eighth of the life, then out: at t = 0.0625 the factor is 0.9375 *
    // 0.5, about 0.47, and at t = 0.5 it is 0.5.
    float alpha = p.color.a * (1 - t) * std::min(1.0f, t * 8);
    uint8_t rgba[4] = {unitToByte(p.color.r), unitToByte(p.color.g), unitToByte(p.color.b), unitToByte(alpha)};
    const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& u : uv) {
      Vec3 q = p.position + (right * u.x + up * u.y) * (size * 0.5f);
      particleVerts.push_back({{q.x, q.y, q.z}, {u.x, u.y}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    }
  }
  glUseProgram(particle);
  glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform1f(particleLight, 1.0f);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, kMaxParticles * 4 * sizeof(ParticleVertex), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particleVerts.size() * sizeof(ParticleVertex)),
                  particleVerts.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(particles.size() * 6), GL_UNSIGNED_SHORT, nullptr);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(particles.size() * 2);
}

// Opaque models, stands and ground come first, then the sky, then everything blended. Each GL
// state it needs is set here, because the 2D layers of the frame before left depth testing and
// culling off.
void Renderer::Impl::drawWorld(const Camera& cam, float aspect, float dt) {
  Mat4 view = cam.view();
  Mat4 proj = cam.projection(aspect);
  Mat4 viewProj = proj * view;
  Vec3 camPos = cam.transform().position();
  std::array<Vec4, 6> frustum;
  planes(viewProj, frustum);
  // The sky is the stadium's, else it follows the camera's background colour.
  if (const StadiumLook* l = look.get()) {
    // Read from the look each frame, unlike the values applyLook copied when the stadium was
    // built.
    env.horizon = linear(l->horizon);
    env.zenith = linear(l->zenith);
  } else {
    Color bg = cam.background;
    // Mixes the background with 0.55 of white: black gives 0.55 on screen, which linear() turns
    // into about 0.30.
    env.horizon = linear(Vec3(bg.r, bg.g, bg.b) * 0.45f + Vec3(0.55f));
    env.zenith = linear(Vec3(bg.r * 0.45f, bg.g * 0.62f, bg.b * 0.95f));
  }
  // Distant geometry fades into the same colour the sky has at the horizon.
  env.fog = env.horizon;
  env.below = env.horizon;  // the far ground fades into the sky without a seam

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  // Our frames are left-handed and the view flips z, so front faces wind clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  if (mesh.id) {
    setLighting(mesh, viewProj, camPos);
    if (meshDecal.id) setLighting(meshDecal, viewProj, camPos);
    // Set back to 0 each frame, because a uniform keeps its value and the blended pass may have
    // left it at 1.
    for (const MeshProgram* p : {&mesh, &meshDecal})
      if (p->id) {
        glUseProgram(p->id);
        glUniform1f(p->blend, 0);
      }
    for (MeshItem& it : items)
      if (!seeThrough(it)) drawItem(it, frustum);
  }
  gl::check("meshes");

  if (haveStadium && staticProg.id) {
    setLighting(staticProg, viewProj, camPos);
    glUniform1i(staticTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, textures.repeatSampler());
    glBindVertexArray(stadiumVao);
    auto draw = [&](const IndexRange& r, const Texture& t) {
      // A part the stadium did not produce has a count of 0 and costs no draw.
      if (!r.count) return;
      glBindTexture(GL_TEXTURE_2D, t.id);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(r.first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(r.count / 3);
    };
    draw(plainRange, textures.white());
    draw(advertRange, textures.get(kBoardsTexture));
    draw(crowdRange, textures.get(kCrowdTexture));
  }
  if (haveStadium && pitch.id) {
    setLighting(pitch, viewProj, camPos);
    glUniform1i(pitchDetail, 0);
    glUniform4f(pitchSize, layout.halfWidth, layout.halfLength, layout.goalHalfWidth, 0.12f);
    glUniform3fv(grassA, 1, &env.grassA.x);
    glUniform3fv(grassB, 1, &env.grassB.x);
    glUniform3fv(surround, 1, &env.surround.x);
    glUniform3fv(plaza, 1, &env.plaza.x);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.get(kGrassTexture).id);
    glBindSampler(0, textures.repeatSampler());
    glBindVertexArray(groundVao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += 2;
  }
  gl::check("stadium");

  if (sky) {
    // Last among the opaque draws: only pixels nothing else covered run the sky's shader.
    glDepthMask(GL_FALSE);
    glUseProgram(sky);
    // Lets the sky shader turn screen positions back into directions in the world.
    Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(skyInv, 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(skyCam, 1, &camPos.x);
    glUniform3fv(skyZenith, 1, &env.zenith.x);
    glUniform3fv(skyHorizon, 1, &env.horizon.x);
    glUniform3fv(skyBelow, 1, &env.below.x);
    glUniform3fv(skySun, 1, &env.sunDir.x);
    glUniform4f(skyLook, env.clouds, env.stars, env.sunGlow, env.cloudWhite);
    glBindVertexArray(emptyVao);
    // Culling is off so the single triangle's winding does not matter.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    stats.triangles += 1;
  }

  // Transparent: models fading in or out, decals on the ground, then the dust.
  updateParticles(dt);
  glEnable(GL_BLEND);
  // Alpha uses its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 1 * 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth is still tested, so solid things hide blended ones, but blended things do not block each
  // other.
  glDepthMask(GL_FALSE);
  if (mesh.id) {
    bool blendSet = false;
    for (MeshItem& it : items) {
      if (!seeThrough(it)) continue;
      // The switch to blending is made only when the first see-through model turns up.
      if (!blendSet) {
        blendSet = true;
        for (const MeshProgram* p : {&mesh, &meshDecal})
          if (p->id) {
            glUseProgram(p->id);
            glUniform1f(p->blend, 1);
          }
      }
      drawItem(it, frustum);
    }
  }
  // Decal and particle quads may then be seen from either side, whatever their winding.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // A negative offset pulls the decals toward the viewer in depth, so they do not flicker against
  // the ground they nearly touch.
  glPolygonOffset(-1, -4);
  drawDecals(viewProj);
  glDisable(GL_POLYGON_OFFSET_FILL);
  drawParticles(viewProj, view);
  // Must be on again before the next frame, since glClear leaves the depth buffer alone while
  // depth writes are off.
  glDepthMask(GL_TRUE);
  // Sampler bindings would otherwise override the settings of textures that later drawing binds to
  // these units.
  glBindSampler(0, 0);
  glBindSampler(1, 0);
  glBindVertexArray(0);
  gl::check("transparent");
}

// ---- Renderer ----

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Destroy the renderer while its context is still current, because the release deletes GL objects.
Renderer::~Renderer() { impl_->release(); }

bool Renderer::init(const std::string& contentDir) { return impl_->init(contentDir); }

const RenderStats& Renderer::stats() const { return impl_->stats; }

// glGetString gives null when no context is current, so fixed texts take its place.
std::string Renderer::deviceName() {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "unknown renderer") + " (" + (v ? v : "unknown version") + ")";
}

// Uses nothing from Impl and so does not depend on init.
void Renderer::drawEmpty(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.1f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Starts the counters at zero, clears, draws the world if there is an enabled camera and then the
// 2D layers, which also appear without a scene.
void Renderer::drawFrame(Engine& engine, int width, int height) {
  Impl& r = *impl_;
  r.stats = {};
  glViewport(0, 0, width, height);
  // The horizon is stored squared, so the root brings it back to a screen colour. It is the value
  // of the frame before, as drawWorld sets this frame's later.
  Vec3 clear = glm::sqrt(r.env.horizon);
  glClearColor(clear.x, clear.y, clear.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Comes after the clear, so an unready renderer still shows a plain frame; it also keeps a
  // height of 0 out of the aspect ratio.
  if (!r.ready || width <= 0 || height <= 0) return;
  Scene* scene = engine.scene();
  if (scene) r.refresh(*scene);
  Camera* cam = scene ? Camera::main() : nullptr;
  if (scene && cam && cam->isActiveAndEnabled())
    r.drawWorld(*cam, static_cast<float>(width) / static_cast<float>(height), engine.time.deltaTime);

  // Screen layers: the immediate rectangles, then the UI.
  Vec2 screen(static_cast<float>(width), static_cast<float>(height));
  // 2D layers are ordered by when they are drawn and not by depth.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  r.batch.begin(screen);
  r.ui.drawGui(engine.gui);
  if (scene) r.ui.drawUi(r.uiItems, screen);
  r.batch.end();
  // Read after end(), when the batch has finished its work for the frame.
  r.stats.drawCalls += r.batch.drawCalls();
  r.stats.triangles += r.batch.quads() * 2;
  glDisable(GL_BLEND);
  gl::check("frame");
}

// Reads whatever framebuffer is bound for reading, so call it after drawing and before the buffers
// are swapped. Returns false for an empty size or when the file cannot be written.
bool saveScreenshot(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows are then packed without padding, which the index arithmetic below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom up; PNG rows top down. Alpha is dropped: the picture is opaque.
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 takes source row 2 and output row 2 takes source row 0.
    const unsigned char* src = &rgba[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
    unsigned char* dst = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  // The last argument is the length of a row in bytes, three for each pixel; the function returns
  // 0 on failure.
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    logLine("render: could not write the screenshot %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace fb

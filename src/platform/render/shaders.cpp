/*
 * Holds the GLSL source of the renderer's programs as string constants, in vertex and fragment
 * pairs whose out and in variables must match by name and type. The lit fragment shaders splice in
 * FB_LIGHTING by literal concatenation and run the same path: square colours to linear, shade, fog
 * by distance from uCamPos, then encode with a square root. uSunDir must be unit length and point
 * towards the sun. The UI pair starts with its own #version line; the others have none, so
 * "#version 300 es" must be put in front before compiling, as their in, out and layout syntax
 * needs it.
 */
#include "platform/render/shaders.h"

namespace fb::shaders {

namespace {

// Shared by every lit program: sun, hemisphere ambient, a little specular and rim, fog.
#define FB_LIGHTING                                                                       \
  "uniform vec3 uCamPos;\n"                                                               \
  "uniform vec3 uSunDir;\n"                                                               \
  "uniform vec3 uSunColor;\n"                                                             \
  "uniform vec3 uSkyColor;\n"                                                             \
  "uniform vec3 uGroundColor;\n"                                                          \
  "uniform vec3 uFogColor;\n"                                                             \
  "uniform float uFogDensity;\n"                                                          \
  "vec3 toLinear(vec3 c) { return c * c; }\n"                                             \
  "vec3 shade(vec3 albedo, vec3 n, vec3 p, float lit, float gloss, float shin, float rim) {\n" \
  "  vec3 v = normalize(uCamPos - p);\n"                                                  \
  "  float ndl = max(dot(n, uSunDir), 0.0);\n"                                            \
  "  vec3 amb = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);\n"                         \
  "  vec3 c = albedo * (uSunColor * ndl + amb);\n"                                        \
  "  vec3 h = normalize(uSunDir + v);\n"                                                  \
  "  c += uSunColor * (gloss * pow(max(dot(n, h), 0.0), shin) * ndl);\n"                  \
  "  float f = 1.0 - max(dot(n, v), 0.0);\n"                                              \
  "  c += uSkyColor * (rim * f * f * f);\n"                                               \
  "  return mix(albedo, c, lit);\n"                                                       \
  "}\n"                                                                                   \
  "vec3 fog(vec3 c, vec3 p) {\n"                                                          \
  "  float k = length(p - uCamPos) * uFogDensity;\n"                                      \
  "  float f = 1.0 - exp(-k * k);\n"                                                      \
  "  return mix(c, uFogColor, f);\n"                                                      \
  "}\n"                                                                                   \
  "vec4 encode(vec3 c) { return vec4(sqrt(clamp(c, 0.0, 1.0)), 1.0); }\n"

}  // namespace

// Blends up to four bone matrices per vertex, then applies uModel. The weights are not normalised
// here, so they must sum to 1; a rigid mesh can use weights (1, 0, 0, 0) with an identity matrix
// in the bone its first joint names. Joints must lie in 0..23 and slots in 0..7, the sizes of the
// uniform arrays. Normals go through plain mat3 parts, which suits rotation and uniform scale.
// Adding 0.5 before the cast rounds the slot, so 2.999 still gives 3, and flat keeps it from being
// interpolated.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in float aSlot;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uBones[24];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec3 vColor;
flat out int vSlot;
void main() {
  mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y +
              uBones[int(aJoints.z)] * aWeights.z + uBones[int(aJoints.w)] * aWeights.w;
  vec4 p = uModel * (skin * vec4(aPos, 1.0));
  vWorld = p.xyz;
  vNormal = mat3(uModel) * (mat3(skin) * aNormal);
  vUV = aUV;
  vColor = aColor.rgb;
  vSlot = int(aSlot + 0.5);
  gl_Position = uViewProj * p;
}
)";

// One source gives two programs: with DECAL defined, texels with alpha below 0.5 are discarded and
// uMainTex and the vertex colour are ignored. uSlotColor is already linear, so only texture and
// vertex colours pass through toLinear. A lit amount of 0 returns the plain albedo, though fog
// still applies. Shininess must stay above 0, because pow(0, 0) is undefined in GLSL. encode
// writes alpha 1, so the blend alpha has to be set after it: a slot alpha of 0.3 gives 0.3 with
// uBlend 1, and 1.0 with uBlend 0.
const char* const kMeshFragment = "precision highp float;\n" FB_LIGHTING R"(
uniform vec4 uSlotColor[8];   // linear colour
uniform vec4 uSlotParams[8];  // lit amount, specular, shininess, rim
uniform sampler2D uMainTex;
uniform vec2 uMainOffset;
uniform sampler2D uDetailTex;
uniform float uBlend;  // 1 while see-through materials are drawn: the slot's alpha counts
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec3 vColor;
flat in int vSlot;
out vec4 oColor;
void main() {
  vec4 sc = uSlotColor[vSlot];
  vec4 sp = uSlotParams[vSlot];
#ifdef DECAL
  vec4 d = texture(uDetailTex, vUV);
  if (d.a < 0.5) discard;
  vec3 albedo = toLinear(d.rgb) * sc.rgb;
#else
  vec3 albedo = sc.rgb * toLinear(texture(uMainTex, vUV + uMainOffset).rgb) * toLinear(vColor);
#endif
  vec3 c = shade(albedo, normalize(vNormal), vWorld, sp.x, sp.y, sp.z, sp.w);
  oColor = encode(fog(c, vWorld));
  oColor.a = mix(1.0, sc.a, uBlend);
}
)";

// There is no model matrix: positions and normals must be in world space when they are uploaded.
// The colour's alpha travels on as a light amount and not as opacity.
const char* const kStaticVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;  // rgb colour, a: how much the light counts (0 glows)
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vNormal = aNormal;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kStaticFragment = "precision highp float;\n" FB_LIGHTING R"(
uniform sampler2D uTex;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
void main() {
  vec3 albedo = toLinear(vColor.rgb) * toLinear(texture(uTex, vUV).rgb);
  vec3 c = shade(albedo, normalize(vNormal), vWorld, vColor.a, 0.0, 1.0, 0.0);
  oColor = encode(fog(c, vWorld));
}
)";

const char* const kPitchVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Grass with mown stripes across the long axis (z) and the markings, all from the position:
// no texture but the tiling detail, crisp lines at any distance.
const char* const kPitchFragment = "precision highp float;\n" FB_LIGHTING R"(
uniform sampler2D uDetail;
uniform vec4 uPitch;  // half width (x), half length (z), goal half width, line width
uniform vec3 uGrassA;
uniform vec3 uGrassB;
uniform vec3 uSurround;
uniform vec3 uPlaza;
in vec3 vWorld;
out vec4 oColor;
float band(float d, float halfWidth) {
  float aa = max(fwidth(d), 0.002);
  return 1.0 - smoothstep(halfWidth - aa, halfWidth + aa, d);
}
void main() {
  vec2 p = vWorld.xz;
  float hw = uPitch.x, hl = uPitch.y, gw = uPitch.z, lw = uPitch.w * 0.5;
  float d1 = texture(uDetail, p * 0.45).r;
  float d2 = texture(uDetail, p * 0.083 + vec2(0.37, 0.11)).r;
  float detail = 0.78 + 0.44 * (d1 * 0.55 + d2 * 0.45);
  vec2 a = abs(p);
  float onPitch = step(a.x, hw + 0.45) * step(a.y, hl + 0.45);
  // Stripes 4 m deep, edges softened by their screen size so distance does not flicker.
  float s = p.y / 4.0;
  float fw = max(fwidth(s), 0.001);
  float tri = abs(fract(s) - 0.5) * 2.0;
  float stripe = smoothstep(0.5 - fw, 0.5 + fw, tri);
  vec3 grass = mix(uGrassA, uGrassB, stripe) * detail;
  // Round the pitch a darker turf; further out, past the stands, a paved plaza.
  float beyond = max(a.x - hw, a.y - hl);
  vec3 surround = mix(uSurround, uPlaza, smoothstep(12.0, 16.0, beyond));
  vec3 albedo = mix(surround * (0.85 + 0.3 * d2), grass, onPitch);
  // Markings, folded into one quadrant.
  float ex = hw - lw - 0.05, ez = hl - lw - 0.02;
  float d = 1e3;
  if (a.y <= ez + lw) d = min(d, abs(a.x - ex));
  if (a.x <= ex + lw) d = min(d, abs(a.y - ez));
  d = min(d, abs(p.y));
  d = min(d, abs(length(p) - 3.0));
  d = min(d, max(length(p) - 0.12, 0.0));
  vec2 q = vec2(a.x, ez - a.y);
  float r = 5.0;
  if (q.y >= -lw) d = min(d, a.x <= gw ? abs(q.y - r) : abs(length(vec2(a.x - gw, q.y)) - r));
  d = min(d, max(length(vec2(a.x, q.y - 6.0)) - 0.1, 0.0));
  vec2 corner = vec2(ex - a.x, ez - a.y);
  if (corner.x >= -lw && corner.y >= -lw) d = min(d, abs(length(corner) - 0.6));
  float line = band(d, lw) * onPitch;
  albedo = mix(albedo, vec3(0.86) * (0.9 + 0.1 * d1), line);
  vec3 c = shade(albedo, vec3(0.0, 1.0, 0.0), vWorld, 1.0, 0.0, 1.0, 0.0);
  oColor = encode(fog(c, vWorld));
}
)";

// Needs no vertex buffer: drawing three vertices gives the corners (-1, -1), (3, -1) and (-1, 3),
// one triangle that covers the screen. Depth equals the far plane, so against a buffer cleared to
// 1 a depth test must accept equal values. uInvViewProj and uCamPos must come from the same
// camera, or the rays point the wrong way.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = w.xyz / w.w - uCamPos;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both branches give uHorizon at d.y = 0, so the base gradient has no seam; uBelow is reached at
// d.y = -0.2. pow of a negative base is undefined, which is why the zenith gradient stays in the
// upper branch. The small offsets added to d.y keep the cloud and star projections finite near the
// horizon, and the fades hide their stretching there. The noise weights sum to 1, so the cloud
// thresholds apply to a 0..1 range. About 4 star cells in 1000 light up. The sun is added last,
// over clouds and below the horizon too.
const char* const kSkyFragment = R"(
precision highp float;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec4 uLook;  // cloud cover, stars, strength of the sun's disc, how white the clouds are
in vec3 vDir;
out vec4 oColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
  vec3 d = normalize(vDir);
  vec3 c;
  if (d.y > 0.0) {
    c = mix(uHorizon, uZenith, pow(d.y, 0.6));
    // Soft clouds on a plane high above.
    vec2 uv = d.xz / (d.y + 0.12) * 1.6;
    float n = noise(uv) * 0.6 + noise(uv * 2.3 + 4.1) * 0.3 + noise(uv * 5.1 + 1.7) * 0.1;
    float cloud = smoothstep(0.52, 0.8, n) * smoothstep(0.0, 0.25, d.y);
    c = mix(c, mix(uHorizon, vec3(0.95, 0.96, 1.0), uLook.w), cloud * uLook.x);
    vec2 cell = floor(d.xz / (d.y + 0.05) * 90.0);
    c += vec3(0.8, 0.85, 1.0) * (step(0.996, hash(cell)) * uLook.y * smoothstep(0.05, 0.3, d.y));
  } else {
    c = mix(uHorizon, uBelow, clamp(-d.y * 5.0, 0.0, 1.0));
  }
  float s = max(dot(d, uSunDir), 0.0);
  c += vec3(1.0, 0.92, 0.75) * ((pow(s, 600.0) * 3.0 + pow(s, 16.0) * 0.12) * uLook.z);
  oColor = vec4(sqrt(clamp(c, 0.0, 1.0)), 1.0);
}
)";

// The mode is a vertex attribute, so shadows and rings can share one draw call; give every vertex
// of a quad the same value, since flat takes it from a single vertex. The fragment shader shapes
// only alpha, so blending must be on. The ring is centred on radius 0.7 with half width 0.075,
// covering about 0.625 to 0.775. The arrow narrows from a half width of 0.288 at y = 0.82 to a
// point at y = 1, and the final fade clears the quad's border.
const char* const kDecalVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
flat out float vMode;
void main() {
  vUV = aUV;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Blob shadows (mode 0) and the selection ring (1; 2 adds the heading arrow), in -1..1.
const char* const kDecalFragment = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
flat in float vMode;
out vec4 oColor;
void main() {
  float r = length(vUV);
  float a;
  if (vMode < 0.5) {
    float t = clamp(1.0 - r, 0.0, 1.0);
    a = t * t * (3.0 - 2.0 * t);
  } else {
    float aa = max(fwidth(r), 0.01);
    a = 1.0 - smoothstep(0.075 - aa, 0.075 + aa, abs(r - 0.7));
    if (vMode > 1.5) {
      float y = vUV.y;
      float arrow = step(0.82, y) * step(abs(vUV.x), (1.0 - y) * 1.6);
      a = max(a, arrow);
    }
    a *= 1.0 - smoothstep(0.96, 1.0, max(abs(vUV.x), abs(vUV.y)));
  }
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The shader knows no camera axes, so the quad corners must already be turned to the camera and
// placed in world space. UVs run -1..1 with the particle's centre at 0, as the fragment falloff
// expects.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Alpha falls off as (1 - r²)²: full at the centre, 0.5625 at half radius and zero from r = 1, so
// the quad's corners never show. uLight scales colour but leaves opacity alone. There is no fog
// and no square-root encoding, so colours are written as display values.
const char* const kParticleFragment = R"(
precision highp float;
uniform float uLight;
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
void main() {
  float t = clamp(1.0 - dot(vUV, vUV), 0.0, 1.0);
  oColor = vec4(vColor.rgb * uLight, vColor.a * t * t);
}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
void main() {
  vUV = aUV;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Modes: 0 textured, 1 plain, 2 signed-distance text; rounded corners for the first two.
const char* const kUiFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
out vec4 oColor;
void main() {
  vec4 c = vColor;
  if (vShape.w < 1.5) {
    if (vShape.w < 0.5) c *= texture(uTexture, vUV);
    if (vShape.z > 0.0) {
      vec2 q = abs(vLocal) - vShape.xy + vShape.z;
      float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
      c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
  } else {
    float d = texture(uTexture, vUV).r;
    float w = max(fwidth(d) * 0.7, 0.004) + vShape.y;
    c.a *= smoothstep(vShape.x - w, vShape.x + w, d);
  }
  oColor = c;
}
)";

}  // namespace fb::shaders

// GLSL ES 3.00 sources of the renderer's programs. Lighting is done in linear space with a
// gamma of 2 (square in, square root out): close enough to sRGB and cheap on a software
// rasteriser. Colours handed to the programs as uniforms are already linear.
#pragma once

namespace fb::shaders {

inline constexpr int kMaxBones = 24;  // the size of uBones in kMeshVertex
inline constexpr int kMaxSlots = 8;

// Sources without the "#version" line: the renderer prepends it (and defines for variants).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;  // DECAL: alpha-tested decal from uDetailTex
extern const char* const kStaticVertex;
extern const char* const kStaticFragment;
extern const char* const kPitchVertex;
extern const char* const kPitchFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kDecalVertex;
extern const char* const kDecalFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Complete sources (version included).
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace fb::shaders

#pragma once
// The GLSL ES 3.00 sources of the GLES backend.

namespace engine::gles_shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
extern const char* const kUnlitVertex;
// Without its "#version" line: see the .cpp for the MODE and FOG defines it is built with.
extern const char* const kUnlitFragment;

// Modes of the unlit fragment shader (its MODE define).
inline constexpr int kModeTexture = 0;
inline constexpr int kModeDisc = 1;
inline constexpr int kModeDistanceField = 2;
inline constexpr int kModePlain = 3;  // the vertex colour alone
inline constexpr int kModeUiDisc = 4;  // a disc filling the unit square of uv
inline constexpr int kModeLayer = 5;   // the screen-sized texture's own pixel under each fragment
inline constexpr int kModeGlow = 6;    // a soft spot with a hot core filling the unit square of uv

}  // namespace engine::gles_shaders

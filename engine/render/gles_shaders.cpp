#include "engine/render/gles_shaders.h"

namespace engine::gles_shaders {

// Meshes are flat-shaded (each face's three corners carry its normal and the renderer's colour), so a
// face's light is one colour: worked out once per corner and passed flat, not once per pixel. The
// fog follows the distance from the eye, worked out per corner too and interpolated: across a face
// that runs a little over the true distance (a chord of it), which against the fog's length moves a
// pixel by one to three levels of 255 in the scenes' faces. The clamp to 0..1 stays per pixel, so a
// face reaching into the fog still fades along its length. With the eye above the sea, what lies
// under the surface fades into the water's colour by the way its light goes through the water
// (WaterHaze); left signed per corner, so a face crossing the surface clears where it leaves the water.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCamera;
uniform float uUnderwater;
uniform vec2 uFogRange;
uniform float uWaterLevel;
uniform float uWaterHaze;
out float vFog;
out float vHaze;
flat out vec4 vColor;
void main() {
  vec3 n = normalize(aNormal);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  float sun = max(dot(n, -uSunDirection), 0.0);
  vec3 color = aColor.rgb * (ambient + uSunColor * sun);
  // Under water the reds go first, before the distance swallows everything into the water's colour.
  color *= mix(vec3(1.0), vec3(0.8, 0.95, 1.02), uUnderwater);
  vColor = vec4(color, aColor.a);
  float distance = length(aPosition - uCamera);
  vFog = (distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001);
  float depth = uWaterLevel - aPosition.y;
  vHaze = (distance * depth / max(uCamera.y - aPosition.y, 0.001) + depth) * uWaterHaze * (1.0 - uUnderwater);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
in float vFog;
in float vHaze;
flat in vec4 vColor;
uniform vec3 uFogColor;
uniform vec3 uWaterColor;
out vec4 outColor;
void main() {
  vec3 color = mix(vColor.rgb, uWaterColor, clamp(vHaze, 0.0, 1.0));
  outColor = vec4(mix(color, uFogColor, clamp(vFog, 0.0, 1.0)), vColor.a);
}
)";

const char* const kOutlineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aWidth;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
  vec4 clip = uViewProjection * vec4(aPosition, 1.0);
  vec4 normal = uViewProjection * vec4(aNormal, 0.0);
  // Pushed out along the normal's direction on screen, by the same number of pixels at any distance.
  vec2 pixels = normal.xy * uViewport;
  float len = length(pixels);
  vec2 dir = len > 1e-6 ? pixels / len : vec2(0.0);
  clip.xy += dir * aWidth * 2.0 / uViewport * clip.w;
  gl_Position = clip;
  vColor = aColor;
}
)";

const char* const kOutlineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* const kUnlitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
out vec3 vEye;
out vec2 vUv;
out vec4 vColor;
void main() {
  vEye = aPosition - uCamera;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Built once per use with MODE (one of the kMode values) and FOG (0 or 1) defined in front: each
// program holds only its own path, since the software rasteriser runs every branch of a shader for
// every pixel, taken or not.
const char* const kUnlitFragment = R"(
precision highp float;
in vec3 vEye;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
#if MODE == 1
  // A soft bubble: a clear middle, a bright rim and a small highlight.
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float body = 1.0 - smoothstep(0.82, 1.0, r);
  float rim = smoothstep(0.45, 0.9, r);
  float glint = 1.0 - smoothstep(0.0, 0.28, length(p - vec2(-0.35, 0.35)));
  vec4 color = vec4(vColor.rgb + glint * 0.6, vColor.a * body * clamp(0.3 + 0.7 * rim + glint, 0.0, 1.0));
#elif MODE == 2
  float d = texture(uTexture, vUv).r;
  float w = max(fwidth(d) * 0.7, 0.004);
  vec4 color = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
#elif MODE == 3
  vec4 color = vColor;
#elif MODE == 4
  // Opaque inside, fading out over one pixel across the rim, half covered half a texel inside the
  // edge of a 128-texel disc (0.4961 of the unit square), as the rounded corners were drawn before.
  float d = length(vUv - 0.5);
  float cover = clamp((0.4961 - d) / max(fwidth(d), 1e-5) + 0.5, 0.0, 1.0);
  vec4 color = vec4(vColor.rgb, vColor.a * cover);
#elif MODE == 6
  // A glow: a soft halo round a core that burns toward white. Drawn out along its motion, a streak.
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float core = 1.0 - smoothstep(0.0, 0.45, r);
  float halo = 1.0 - smoothstep(0.25, 1.0, r);
  vec4 color = vec4(mix(vColor.rgb, vec3(1.0), core * 0.7), vColor.a * clamp(0.65 * halo + core, 0.0, 1.0));
#elif MODE == 5
  // A layer drawn earlier into a texture the size of the screen, its colours premultiplied.
  vec4 color = texelFetch(uTexture, ivec2(gl_FragCoord.xy), 0);
#else
  vec4 color = texture(uTexture, vUv) * vColor;
#endif
#if FOG
  float fog = clamp((length(vEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  color.rgb = mix(color.rgb, uFogColor, fog);
#endif
  outColor = color;
}
)";

}  // namespace engine::gles_shaders

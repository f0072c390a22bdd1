#pragma once
// Perlin noise for designer effects (a rope's wave, a drifting light): smooth values that change
// gradually with the coordinates.

namespace engine {

// Two-dimensional Perlin noise: values from 0 to 1, 0.5 on average. The same point always gives the
// same value; the pattern repeats every 256 units.
float PerlinNoise(float x, float y);

}  // namespace engine

#pragma once
// What an item draws with in its whole tree (mesh renderers and emitters) and how much of it is on;
// counted in sea_fixture_render.cpp, apart from the physics headers.

namespace engine {
class SceneObject;
}

namespace sea_testing {

struct Drawn {
  int parts = 0;      // mesh renderers and emitters
  int on = 0;         // of those, enabled
  int emitters = 0;
  int playing = 0;    // emitters playing
  int particles = 0;  // live particles of all its emitters
};
Drawn DrawnOf(const engine::SceneObject& item);

}  // namespace sea_testing

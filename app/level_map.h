#pragma once
// The designer's map of one level (`keltrona map`): the level seen from above and from the side on
// one picture, drawn on the CPU. What it shows is gathered from a dormant instance of the level file
// (no hook runs), so a broken level is told apart from one the map cannot read.

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"

namespace engine {
class AssetLibrary;
class Font;
class SceneObject;
}  // namespace engine

namespace app {

// What a zone does, for its colour: the first of these its flags make it, in this order.
enum class ZoneRole { End, HuntStart, HuntEnd, TimeScale, Camera, Turn, Speed, Jump, Ocean, Other };
const char* ZoneRoleName(ZoneRole role);
engine::Color ZoneRoleColor(ZoneRole role);

struct MapZone {
  int index = 0;          // among the level's zones in file order, as the trace counts them
  std::string name;
  ZoneRole role = ZoneRole::Other;
  engine::Vec3 lo{0.0f};  // world bounds of the trigger box
  engine::Vec3 hi{0.0f};
  float entry = -1.0f;    // distance along the path where the diver enters it; -1: never
  bool camera = false;    // switches a camera
  bool timeScale = false;
  float scale = 1.0f;
  bool setsAttack = false;
  bool canAttack = false;
  bool sweep = false;     // sweeps its aim target from sweepFrom to sweepTo
  engine::Vec3 sweepFrom{0.0f};
  engine::Vec3 sweepTo{0.0f};
};

enum class LifeKind { Fish, Gem, Shark, Bird };

struct MapLife {
  LifeKind kind = LifeKind::Fish;
  std::string name;
  engine::Vec3 position{0.0f};
  std::vector<engine::Vec3> path;  // a fish's or gem's swim path, a bird's flight
  int zone = -1;                   // index of the zone that releases it
};

struct MapBox {  // a piece of scenery, as its world bounds
  engine::Vec3 lo{0.0f};
  engine::Vec3 hi{0.0f};
  engine::Color color;
  bool obstacle = false;  // the harpoon stops at it (NonShootAble), the sea bed among them
};

struct LevelMap {
  std::string title;
  int fishGoal = 0;
  int gemGoal = 0;
  std::vector<engine::Vec3> path;
  std::vector<float> along;  // distance along the path at each point
  std::vector<MapZone> zones;
  std::vector<MapLife> life;
  std::vector<MapBox> scenery;
  // The first stretch where shooting is allowed, as distances along the path; start < 0: none.
  float shotStart = -1.0f;
  float shotEnd = -1.0f;
  // The time scale from each distance on, in path order: (distance, scale).
  std::vector<std::pair<float, float>> timeScales;
};

// The scenery below `top`: every mesh that is not part of sea life.
void ReadScenery(engine::SceneObject& top, std::vector<MapBox>& out);

// Reads the level file `name` below the library's root. engine::DataError for a broken file,
// std::invalid_argument naming the file when it is not a level (no Level root, or no baked path).
LevelMap ReadLevelMap(engine::AssetLibrary& library, const std::string& name);

// One view of the picture: world (u, v) to pixels, u along the width (z in both views), v up (x
// from above, height from the side).
struct MapView {
  float uMin = 0.0f, vMax = 0.0f, scale = 1.0f;
  engine::Vec2 origin{0.0f};  // the pixel of (uMin, vMax)
  engine::Vec2 operator()(float u, float v) const { return origin + engine::Vec2((u - uMin) * scale, (vMax - v) * scale); }
};

struct MapLayout {
  int width = 0;
  int height = 0;
  engine::Vec3 lo{0.0f};  // the world box both views show
  engine::Vec3 hi{0.0f};
  MapView top;   // from above
  MapView side;  // from the side, below it
};
MapLayout LayOut(const LevelMap& map, int width);

// The picture: title and legend, the view from above, the view from the side below it on the same
// distance scale. `width` in pixels; the height follows from the level's extent.
engine::Canvas DrawLevelMap(const LevelMap& map, const engine::Font& font, int width = 1600);

}  // namespace app

/*
 * Builds a temporary scene from a level prefab, lets its arcs and path masters compute their
 * points there, and writes only the named fields back into the level file. The scene lives just
 * for the call.
 */
#include "game/diver/path_bake.h"

#include <stdexcept>
#include <vector>

#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/write_back.h"
#include "game/diver/arc_maker.h"
#include "game/diver/path_master.h"

PathBakeResult BakeLevelPaths(engine::AssetLibrary& library, std::string_view name) {
  const engine::Asset<engine::Prefab> prefab = library.Load<engine::Prefab>(name);
  engine::Scene scene;
  const std::vector<engine::SceneObject*> roots = engine::BuildDormant(*prefab, scene);
  const std::string where = library.DisplayName(name) + ": ";

  std::vector<ArcMaker*> arcs;
  std::vector<PathMaster*> masters;
  for (engine::SceneObject* root : roots) {
    // The loop relies on these calls adding to the vectors: if they replaced the contents, only
    // the last root's pieces would be baked.
    root->GetComponentsInChildren(arcs, true);
    root->GetComponentsInChildren(masters, true);
  }
  // Everything is computed before anything is written, so a piece that cannot be baked leaves the
  // file untouched. Arcs come first: a master copies the arcs' stored points.
  PathBakeResult result;
  try {
    for (ArcMaker* arc : arcs) arc->CalculateArcPoints();
    for (PathMaster* master : masters) {
      master->GetAllPathPoints();
      // Two masters with 40 and 25 points report 65.
      result.points += static_cast<int>(master->pathPoints.size());
    }
  } catch (const std::invalid_argument& e) {
    // A piece's error gets the file's name in front here; other exception types pass through
    // unchanged.
    throw std::invalid_argument(where + e.what());
  }
  for (ArcMaker* arc : arcs) {
    engine::WriteBackFields(library, name, roots, *arc, {"startPos", "endPos", "topPos", "calculatedPoints"});
  }
  for (PathMaster* master : masters) engine::WriteBackFields(library, name, roots, *master, {"pathPoints"});
  result.arcs = static_cast<int>(arcs.size());
  result.masters = static_cast<int>(masters.size());
  return result;
}

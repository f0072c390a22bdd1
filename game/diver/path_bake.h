#pragma once
// Baking a level file's paths (the designer's tool, `keltrona bake`): every arc computes its points,
// then every path master gathers its pieces, and the lists are written back into the file. Only
// those values change in the file's text.

#include <string>
#include <string_view>

namespace engine {
class AssetLibrary;
}

struct PathBakeResult {
  int arcs = 0;
  int masters = 0;
  int points = 0;  // path points over all masters
};

// `name` is the file below the library's root. A DataError or std::invalid_argument names the file
// and the object that cannot be baked (an arc without its three children, a master child with no
// path piece); the file is then left as it was.
PathBakeResult BakeLevelPaths(engine::AssetLibrary& library, std::string_view name);

#pragma once
// Write-back: putting a component's current field values into the file it was instantiated from,
// keeping everything else in the file as it was: only the changed values are rewritten in the text,
// new members go after the last ones, and all other bytes (layout included) stay. Tools that compute
// designer data (baked paths, say) use it; the game itself never writes its files. The file is
// replaced whole by a rename, so a failed write never leaves half a file.
//
// The component is found in the file by the object's place in the instance (child positions, with
// the names checked) and by its position among the object's components of its type. On an object
// that a nested prefab instance makes, the values go into that instance's "overrides".

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class AssetLibrary;

// `roots` are the objects that instantiating the file made (InstantiateAll, or the root of
// Instantiate). Writes the named fields, or every registered field when none are named, then drops
// the library's cache so later loads read the new content. A DataError names what did not fit.
void WriteBackFields(AssetLibrary& library, std::string_view fileName, const std::vector<SceneObject*>& roots,
                     const Component& component, const std::vector<std::string>& fields = {});

}  // namespace engine

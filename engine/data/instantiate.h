#pragma once
// Instantiation: making the objects of a prefab or scene file in a scene.
//
// The whole tree is built first with hooks held back, every field and reference is bound (a
// reference inside the prefab leads to the new instance's own object), and then the creation and
// enable hooks of its active objects run depth-first in file order, all before the call returns.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/data/asset.h"
#include "engine/data/prefab.h"

namespace engine {

class AssetLibrary;

// Instantiates a one-root prefab under parent (a root when null), placing the root at a world
// position and rotation. The scene is the parent's, or the current engine's.
SceneObject& Instantiate(const Prefab& prefab, Transform* parent, const Vec3& position, const Quat& rotation);
// Keeps the root's pose from the file, relative to the parent.
SceneObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
SceneObject& Instantiate(const Asset<Prefab>& prefab, Transform* parent, const Vec3& position, const Quat& rotation);
SceneObject& Instantiate(const Asset<Prefab>& prefab, Transform* parent = nullptr);

// Instantiates every root of a file (a scene), in file order; returns the roots.
std::vector<SceneObject*> InstantiateAll(const Prefab& prefab, Transform* parent = nullptr);
// Loading a scene file: its roots instantiated into the current engine's scene.
std::vector<SceneObject*> LoadScene(AssetLibrary& library, std::string_view name, Transform* parent = nullptr);

// Builds and binds without running any hook: the objects stay as the file made them. For checks
// and tools that inspect a file's content; the game instantiates.
std::vector<SceneObject*> BuildDormant(const Prefab& prefab, Scene& scene, Transform* parent = nullptr);

}  // namespace engine

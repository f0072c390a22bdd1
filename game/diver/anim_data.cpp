/*
 * Registers and defines the loader that turns an ".animdata.json" file into an AnimData, with
 * zeros for keys left out.
 */
#include "game/diver/anim_data.h"

#include "engine/data/json_view.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_ASSET(AnimData, ".animdata.json", LoadAnimData);

std::shared_ptr<AnimData> LoadAnimData(const engine::AssetSource& source) {
  const engine::JsonView root = source.Root();
  root.AllowOnly({"animIndex", "armStartRot", "headStartRot"});
  auto data = std::make_shared<AnimData>();
  data->animIndex = root.Get<int>("animIndex", 0);
  // A file without the key gets 0 above and passes, so only a written negative number fails here.
  if (data->animIndex < 0) source.Fail("animIndex", "a pose number is 0 (no aiming pose) or above");
  data->armStartRot = root.Get<engine::Vec3>("armStartRot", engine::Vec3(0.0f));
  data->headStartRot = root.Get<engine::Vec3>("headStartRot", engine::Vec3(0.0f));
  return data;
}

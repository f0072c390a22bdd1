/*
 * Turns a hat's JSON description into a ShopItem, loading its mesh first because the picture may
 * have to be rendered from it.
 */
#include "game/ui/shop_item.h"

#include "engine/data/json_view.h"
#include "engine/data/registry.h"
#include "engine/render/mesh_picture.h"

KELTRONA_REGISTER_ASSET(ShopItem, ".shopitem.json", LoadShopItem);

namespace {
constexpr int kPictureSize = 192;
}

std::shared_ptr<ShopItem> LoadShopItem(const engine::AssetSource& source) {
  const engine::JsonView root = source.Root();
  root.AllowOnly({"title", "itemMesh", "itemImage"});
  auto item = std::make_shared<ShopItem>();
  item->title = root.Get<std::string>("title", "");
  // The title may be missing and becomes empty; the mesh has no fallback.
  if (!root.Has("itemMesh")) source.Fail("itemMesh", "a hat needs a mesh (a .mesh.json file)");
  item->itemMesh = source.Load<engine::Mesh>(root["itemMesh"].String());
  if (root.Has("itemImage")) {
    item->itemImage = source.Load<engine::Sprite>(root["itemImage"].String());
  } else {
    // Without a picture file, the mesh loaded above is rendered at kPictureSize. The asset name is
    // built from the source's name, which keeps generated pictures of different hats apart.
    engine::MeshPictureOptions options;
    options.size = kPictureSize;
    const std::string name = source.Name() + "#picture";
    item->itemImage = engine::Asset<engine::Sprite>::Make(
        name, engine::RenderMeshPicture(*item->itemMesh, options, name));
  }
  return item;
}

#include "game/ui/shop_item.h"

#include "engine/core/later_work.h"
#include "engine/data/asset_library.h"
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
  if (!root.Has("itemMesh")) source.Fail("itemMesh", "a hat needs a mesh (a .mesh.json file)");
  item->itemMesh = source.Load<engine::Mesh>(root["itemMesh"].String());
  if (root.Has("itemImage")) {
    item->itemImage = source.Load<engine::Sprite>(root["itemImage"].String());
  } else {
    engine::MeshPictureOptions options;
    options.size = kPictureSize;
    const std::string name = source.Name() + "#picture";
    engine::LaterWork* later = source.Library().Later();
    if (later && item->itemMesh->TriangleCount() > 0) {
      // The shop is a few taps away: the hats are drawn between the first frames (a mesh without
      // triangles is refused at load, below).
      const engine::Asset<engine::Mesh> mesh = item->itemMesh;
      auto picture = engine::Sprite::Later(kPictureSize, kPictureSize, name, [mesh, options, name] {
        return engine::RenderMeshPicture(*mesh, options, name)->Pixels();
      });
      later->Add(picture->Job());
      item->itemImage = engine::Asset<engine::Sprite>::Make(name, std::move(picture));
    } else {
      item->itemImage = engine::Asset<engine::Sprite>::Make(name, engine::RenderMeshPicture(*item->itemMesh, options, name));
    }
  }
  return item;
}

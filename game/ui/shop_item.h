#pragma once
// ShopItem: one hat, a data asset (`.shopitem.json`): its mesh, worn on the diver's hat slot, and its
// picture for the shop's button and the unlock panel. A hat without a picture file gets one drawn
// from its mesh when it loads, so the picture always shows the hat as it is.
//
//   {"title": "Straw Hat", "itemMesh": "hats/straw_hat.mesh.json"}

#include <memory>
#include <string>

#include "engine/data/asset.h"
#include "engine/data/asset_source.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

struct ShopItem {
  std::string title;
  engine::Asset<engine::Sprite> itemImage;
  engine::Asset<engine::Mesh> itemMesh;
};

std::shared_ptr<ShopItem> LoadShopItem(const engine::AssetSource& source);

#pragma once
// What the sea life asks of the rest of the game: the diver (its catch holder, its basket and the
// rope's turn), the level goals and the sound effects. A scene without the screens or the sound
// manager (a tool's or a test's) simply has no goals to count and no sound to play; a catch without
// a diver, a holder or a basket is an error naming the item and what is missing.

#include <string>

namespace engine {
class Component;
class Transform;
}  // namespace engine
class CollecterBasket;
class PlayerMovement;

namespace catch_links {

PlayerMovement& Diver(const engine::Component& who);
engine::Transform& FishCatcher(const engine::Component& who);
CollecterBasket& Basket(const engine::Component& who);

void AddFishToNeeds();
void AddGemToNeeds();

void PlayWeaponHitSound();
void PlayCollectSound();

}  // namespace catch_links

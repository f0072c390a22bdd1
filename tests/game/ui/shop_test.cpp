// The hat shop on the real game scene: the first start, buying at random for 750, wearing a hat with
// a tap, the money ad, restoring stored flags, and the progress read back by a fresh game.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/camera/camera_brain.h"
#include "engine/core/later_work.h"
#include "engine/data/asset_library.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"
#include "game/save/binary_formatter_extensions.h"
#include "game/ui/shop_item.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/level_end_fixture.h"
#include "tests/support/case_name.h"

namespace {

using Keltrona::SaveLoad::BinaryFormatterExtensions;
using level_end_test::Count;
using level_end_test::kAddCoin;
using level_end_test::LevelEndScene;

// The number of hats the scene is expected to list. Loops, flag vectors and the saved bit pattern
// below depend on it, so a change to the scene's hat list has to be matched here.
constexpr int kHats = 9;

// The button objects are named by their hat index, which is also why a test can press hat 3 as
// "3".
engine::SceneObject& HatButton(LevelEndScene& s, int index) {
  return s.Object("/Canvas/HatsPanel/Tabs/HatsTab/Buttons/" + std::to_string(index));
}
// The child order under a button is fixed: 0 is the frame of the worn hat, 1 the picture of an
// owned hat, 2 the lock. Reordering them in the scene breaks these tests.
bool ChildOn(engine::SceneObject& button, size_t child) { return button.GetTransform().GetChild(child).Owner().ActiveSelf(); }
// Worn and listed hats are compared by mesh address, so equality means the same mesh object, not
// one with equal contents.
const engine::Mesh* WornMesh(LevelEndScene& s) { return s.Game().PlayerScript()->_hatMesh->asset.Get(); }
const engine::Mesh* HatMesh(LevelEndScene& s, int index) { return s.Hats().hats[static_cast<size_t>(index)]->itemMesh.Get(); }
// The flags are static members of Shop, not part of a scene object, so this counts whatever the
// latest scene or purchase left there.
int Owned() { return static_cast<int>(std::count(Shop::hatUnlockInfos.begin(), Shop::hatUnlockInfos.end(), true)); }

// The ASSERT inside returns from this helper alone; a caller carries on after a failed press and
// fails at its own next check.
void OpenShop(LevelEndScene& s) {
  ASSERT_TRUE(s.Press("HatsButton"));
  s.Seconds(1.0f);
}

// Fields not set here keep their SaveData defaults. Flags of 0 still give a game that owns one
// hat, as the count of 1 in the refused purchase below shows.
SaveData Record(int money, int32_t flags = 0, int worn = 0) {
  SaveData r;
  r.money = money;
  r.haptic = true;
  r.unlockHatInfos = flags;
  r.inUseHatIndex = worn;
  return r;
}

TEST(HatShop, FirstStartOwnsAndWearsHatZeroAloneWithAPictureOnEveryButton) {
  LevelEndScene s;
  ASSERT_EQ(s.Hats().HatCount(), kHats);
  ASSERT_EQ(Shop::hatUnlockInfos.size(), static_cast<size_t>(kHats));
  for (int i = 0; i < kHats; ++i) {
    engine::SceneObject& button = HatButton(s, i);
    EXPECT_EQ(Shop::hatUnlockInfos[static_cast<size_t>(i)], i == 0) << "hat " << i;
    EXPECT_EQ(ChildOn(button, 0), i == 0) << "the frame on the worn hat alone";
    EXPECT_EQ(ChildOn(button, 1), i == 0) << "the picture of an owned hat";
    EXPECT_EQ(ChildOn(button, 2), i != 0) << "the lock of a locked one";
    const engine::Sprite* picture = button.GetTransform().GetChild(1).Owner().GetComponent<engine::Image>()->sprite.Get();
    ASSERT_NE(picture, nullptr) << "hat " << i;
    // Drawn from the hat's mesh: something opaque in the middle, clear corners.
    const auto& px = picture->Pixels();
    int opaque = 0;
    // Starting at byte 3 and stepping by 4 visits the alpha of each pixel. A picture of 4096
    // pixels would need more than 409 of them above alpha 200 to pass.
    for (size_t k = 3; k < px.size(); k += 4) opaque += px[k] > 200;
    EXPECT_GT(opaque, static_cast<int>(px.size() / 4) / 10) << "hat " << i << " has a picture, not a blank square";
    EXPECT_EQ(px[3], 0) << "a clear corner";
  }
  EXPECT_EQ(s.Hats().InUseHatIndex(), 0);
  EXPECT_EQ(WornMesh(s), HatMesh(s, 0)) << "the diver wears hat 0";
}

// The inner loop starts at i + 1, so each pair is compared once, 36 pairs for nine hats. Meshes
// are compared by address, pictures by their pixel contents, so two separate but identical
// pictures fail.
TEST(HatShop, EveryHatHasItsOwnMeshAndItsOwnPicture) {
  LevelEndScene s;
  for (int i = 0; i < kHats; ++i) {
    for (int j = i + 1; j < kHats; ++j) {
      EXPECT_NE(HatMesh(s, i), HatMesh(s, j));
      EXPECT_NE(s.Hats().hats[static_cast<size_t>(i)]->itemImage.Get()->Pixels(),
                s.Hats().hats[static_cast<size_t>(j)]->itemImage.Get()->Pixels());
    }
  }
}

// Loaded with work left for later (as in the game's window), each hat's picture has its size at once
// and its pixels between the first frames: the same picture an eager load draws. One read before its
// turn draws it then.
TEST(HatShop, HatPicturesLeftForLaterAreThePicturesAnEagerLoadDraws) {
  engine::AssetLibrary eager(testing_support::SourcePath("assets"), "assets");
  engine::AssetLibrary lazy(testing_support::SourcePath("assets"), "assets");
  engine::LaterWork later;
  lazy.SetLaterWork(&later);
  const std::vector<std::string> hats = {"hats/crown.shopitem.json", "hats/beanie.shopitem.json", "hats/cap.shopitem.json"};
  std::vector<engine::Asset<ShopItem>> items;
  for (const std::string& hat : hats) items.push_back(lazy.Load<ShopItem>(hat));
  EXPECT_EQ(later.Waiting(), hats.size());
  for (const auto& item : items) {
    EXPECT_FALSE(item->itemImage->Ready());
    EXPECT_EQ(item->itemImage->Width(), 192);
  }
  EXPECT_EQ(items[2]->itemImage->Pixels(), eager.Load<ShopItem>(hats[2])->itemImage->Pixels());
  EXPECT_EQ(later.Waiting(), 2u);
  while (later.RunFor(0.0)) {
  }
  for (size_t i = 0; i < hats.size(); ++i) {
    EXPECT_TRUE(items[i]->itemImage->Ready());
    EXPECT_EQ(items[i]->itemImage->Pixels(), eager.Load<ShopItem>(hats[i])->itemImage->Pixels()) << hats[i];
  }
}

struct BuyCase {
  int money;
  bool bought;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.money << " money: " << (c.bought ? "bought" : "too little"); }
class HatPurchase : public testing::TestWithParam<BuyCase> {};

TEST_P(HatPurchase, NeedsSevenHundredFiftyAndOwnsAndSavesTheHatInTheSameStep) {
  const BuyCase c = GetParam();
  // Declared before both scenes and so destroyed after them: the second game reads the folder the
  // first one saved into.
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  const SaveData stored = Record(c.money);
  // Kept outside the block because the bought index is needed after the first game has been
  // destroyed.
  int hat = -1;
  {
    LevelEndScene s(&stored);
    OpenShop(s);
    ASSERT_TRUE(s.Press("BuyHatButton"));
    EXPECT_EQ(s.Active(s.Ui().unlockPanel), c.bought);
    EXPECT_EQ(s.Ui().CurrentMoney(), c.bought ? c.money - 750 : c.money);
    EXPECT_EQ(Owned(), c.bought ? 2 : 1);
    if (!c.bought) {
      EXPECT_EQ(s.Hats().UnlockItemIndex(), -1) << "with too little money no hat is even drawn";
      // Leaves the whole test, so the refused case never reaches the fresh game below, where hat
      // would still be -1.
      return;
    }
    hat = s.Hats().UnlockItemIndex();
    EXPECT_TRUE(s.Active(s.Ui().unlock_CollectButton));
    EXPECT_FALSE(s.Active(s.Ui().unlock_WatchAdCollectButton));
    // Owned and saved before the collect press: a quit now loses nothing.
    const SaveData now = s.Stored();
    EXPECT_EQ(now.money, c.money - 750);
    EXPECT_EQ(now.unlockHatInfos, BinaryFormatterExtensions::ToInt(Shop::hatUnlockInfos));
    ASSERT_EQ(Count("hat_bought"), 1u);
    EXPECT_EQ(game::Trace::Events("hat_bought")[0]["index"], hat);
    EXPECT_EQ(game::Trace::Events("hat_unlocked")[0]["paid"], true);
  }
  // The game ended before the collect press.
  LevelEndScene fresh;
  // This scene is given no record, so the amount can only come from the saved file: 2000 becomes
  // 1250, and 750 becomes 0.
  EXPECT_EQ(fresh.Ui().CurrentMoney(), c.money - 750);
  EXPECT_TRUE(Shop::hatUnlockInfos[static_cast<size_t>(hat)]);
  EXPECT_TRUE(ChildOn(HatButton(fresh, hat), 1));
}

INSTANTIATE_TEST_SUITE_P(Money, HatPurchase, testing::Values(BuyCase{749, false}, BuyCase{750, true}, BuyCase{2000, true}),
                         testing_support::NamedByValue());

TEST(HatShop, TheCollectPressClosesThePanelAndLaysTheButtonsOut) {
  const SaveData stored = Record(800);
  LevelEndScene s(&stored);
  OpenShop(s);
  ASSERT_TRUE(s.Press("BuyHatButton"));
  const int hat = s.Hats().UnlockItemIndex();
  ASSERT_TRUE(s.Press("CollectHatButton"));
  EXPECT_FALSE(s.Active(s.Ui().unlockPanel));
  EXPECT_TRUE(ChildOn(HatButton(s, hat), 1));
  EXPECT_FALSE(ChildOn(HatButton(s, hat), 2));
  EXPECT_EQ(s.Hats().InUseHatIndex(), 0) << "a new hat is not put on by unlocking it";
  EXPECT_EQ(s.Ui().UnlockProgressValue(), 0);
}

TEST(HatShopMends, CollectingABoughtHatKeepsTheUnlockMeter) {
  save_testing::TempDataDir dir;
  SaveData stored = Record(800);
  stored.unlockProgress = 40;
  {
    LevelEndScene s(&stored);
    OpenShop(s);
    ASSERT_TRUE(s.Press("BuyHatButton"));
    const int hat = s.Hats().UnlockItemIndex();
    ASSERT_FALSE(s.Ui().FreeHatOffered());
    ASSERT_TRUE(s.Press("CollectHatButton"));
    ASSERT_FALSE(s.Active(s.Ui().unlockPanel));
    ASSERT_TRUE(Shop::hatUnlockInfos[static_cast<size_t>(hat)]);
    EXPECT_EQ(s.Ui().UnlockProgressValue(), stored.unlockProgress) << "a bought hat is not the meter's free one";
    EXPECT_EQ(s.Stored().unlockProgress, stored.unlockProgress) << "and the collect's save keeps it";
  }
  LevelEndScene fresh;
  EXPECT_EQ(fresh.Ui().UnlockProgressValue(), stored.unlockProgress);
}

TEST(HatShopMends, NoSecondPurchaseWhileOneIsOnThePanel) {
  const SaveData stored = Record(3000);
  LevelEndScene s(&stored);
  OpenShop(s);
  ASSERT_TRUE(s.Press("BuyHatButton"));
  const int first = s.Hats().UnlockItemIndex();
  EXPECT_TRUE(s.Hats().PurchasePending());
  // The button is dimmed, and the operation refuses even when called directly.
  EXPECT_FALSE(s.Press("BuyHatButton"));
  // Calling the operation directly goes round the dimmed button, so the refusal has to come from
  // the shop itself. Had it bought again, the money would be 1500 and three hats would be owned.
  s.Hats().ShopUnlockRandomButton();
  EXPECT_EQ(s.Ui().CurrentMoney(), 2250);
  EXPECT_EQ(Owned(), 2);
  EXPECT_EQ(s.Hats().UnlockItemIndex(), first);
  ASSERT_TRUE(s.Press("CollectHatButton"));
  // The collect press ends the pending purchase, so a second 750 is taken: 2250 becomes 1500.
  ASSERT_TRUE(s.Press("BuyHatButton")) << "live again after the collect";
  EXPECT_EQ(s.Ui().CurrentMoney(), 1500);
  EXPECT_EQ(Owned(), 3);
}

TEST(HatShop, TheLastLockedHatIsChosenWithCertaintyAndWithAllOwnedTheButtonDoesNothing) {
  // Every hat but 6 owned.
  std::vector<bool> flags(kHats, true);
  flags[6] = false;
  const SaveData stored = Record(1500, BinaryFormatterExtensions::ToInt(flags));
  LevelEndScene s(&stored);
  // One draw could hit hat 6 by luck. Five draws at different times make a choice that merely
  // happens to land there unlikely to pass.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ASSERT_TRUE(s.Hats().TryToFindRandomUnlockItem());
    EXPECT_EQ(s.Hats().UnlockItemIndex(), 6);
    s.h.Step(7);  // another millisecond tick
  }
  OpenShop(s);
  ASSERT_TRUE(s.Press("BuyHatButton"));
  ASSERT_TRUE(s.Press("CollectHatButton"));
  EXPECT_EQ(Owned(), kHats);
  EXPECT_EQ(s.Ui().CurrentMoney(), 750);
  // The button still takes the press because 750 is enough money; what stops the purchase is that
  // no locked hat is left.
  ASSERT_TRUE(s.Press("BuyHatButton"));
  EXPECT_EQ(s.Ui().CurrentMoney(), 750) << "nothing left to buy";
  EXPECT_FALSE(s.Active(s.Ui().unlockPanel));
  EXPECT_FALSE(s.Hats().TryToFindRandomUnlockItem());
  // A failed draw also clears the index, so the 6 from the earlier draws does not linger.
  EXPECT_EQ(s.Hats().UnlockItemIndex(), -1);
}

TEST(HatShop, TheRandomDrawReachesEveryLockedHatAndNoOwnedOne) {
  // Owned hats among the locked ones, so a draw that skips or counts wrongly shows.
  std::vector<bool> flags(kHats, false);
  flags[0] = flags[3] = flags[5] = true;
  const SaveData stored = Record(0, BinaryFormatterExtensions::ToInt(flags));
  LevelEndScene s(&stored);
  std::vector<int> drawn(kHats, 0);
  for (int draw = 0; draw < 40 * kHats; ++draw) {
    ASSERT_TRUE(s.Hats().TryToFindRandomUnlockItem());
    const int hat = s.Hats().UnlockItemIndex();
    ASSERT_GE(hat, 0);
    ASSERT_LT(hat, kHats);
    ++drawn[static_cast<size_t>(hat)];
    s.h.Step(1 + draw % 3);  // the draws seed from the clock: a few milliseconds on
  }
  for (int i = 0; i < kHats; ++i) {
    if (flags[static_cast<size_t>(i)]) {
      EXPECT_EQ(drawn[static_cast<size_t>(i)], 0) << "owned hat " << i << " drawn";
    } else {
      EXPECT_GT(drawn[static_cast<size_t>(i)], 0) << "locked hat " << i << " never drawn";
    }
  }
  EXPECT_EQ(Owned(), 3) << "a draw unlocks nothing by itself";
}

TEST(HatShop, ATapWearsAnOwnedHatMovesTheFrameAndSavesALockedOneOnlySaves) {
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  // Hats 0 and 3 are owned, and hat 0 is worn because Record's worn index defaults to 0.
  const SaveData stored = Record(0, BinaryFormatterExtensions::ToInt({true, false, false, true, false, false, false, false, false}));
  {
    LevelEndScene s(&stored);
    OpenShop(s);
    ASSERT_TRUE(s.Press("3"));
    EXPECT_EQ(s.Hats().InUseHatIndex(), 3);
    EXPECT_EQ(WornMesh(s), HatMesh(s, 3));
    EXPECT_TRUE(ChildOn(HatButton(s, 3), 0));
    EXPECT_FALSE(ChildOn(HatButton(s, 0), 0));
    EXPECT_EQ(s.Stored().inUseHatIndex, 3);
    ASSERT_EQ(Count("hat_worn"), 1u);
    EXPECT_EQ(game::Trace::Events("hat_worn")[0]["index"], 3);
    // The worn hat again: it keeps its frame and saves.
    ASSERT_TRUE(s.Press("3"));
    EXPECT_TRUE(ChildOn(HatButton(s, 3), 0));
    // A locked hat: only the save.
    const size_t saves = Count("save");
    ASSERT_TRUE(s.Press("5"));
    EXPECT_EQ(s.Hats().InUseHatIndex(), 3);
    // The count is compared with the one taken just before the tap, so earlier saves do not
    // matter: a locked hat adds exactly one save and leaves hat 3 worn.
    EXPECT_EQ(Count("save"), saves + 1);
  }
  LevelEndScene fresh;
  EXPECT_EQ(fresh.Hats().InUseHatIndex(), 3);
  EXPECT_EQ(WornMesh(fresh), HatMesh(fresh, 3));
  EXPECT_TRUE(ChildOn(HatButton(fresh, 3), 0));
  EXPECT_TRUE(ChildOn(HatButton(fresh, 3), 1));
}

TEST(HatShopMends, EachButtonIsBoundToItsIndexNotToTheSelectedObject) {
  const SaveData stored = Record(0, BinaryFormatterExtensions::ToInt({true, true, true, false, false, false, false, false, false}));
  LevelEndScene s(&stored);
  OpenShop(s);
  // Pressed in code while another object is the selected one: the button's own hat is worn.
  engine::EventSystem::Get().SetSelectedObject(&HatButton(s, 1));
  // Click runs the button's handler without a pointer press, so the selection stays on button 1. A
  // handler that looked up the selected object would wear hat 1 instead of 2.
  HatButton(s, 2).GetComponent<engine::Button>()->Click();
  EXPECT_EQ(s.Hats().InUseHatIndex(), 2);
  // Valid indices run from 0 to 8, so 9 is the first one past the end. Both bad calls must throw
  // before the worn hat changes.
  EXPECT_THROW(s.Hats().ShopButtonClick(kHats), std::out_of_range);
  EXPECT_THROW(s.Hats().ShopButtonClick(-1), std::out_of_range);
  EXPECT_EQ(s.Hats().InUseHatIndex(), 2);
}

TEST(HatShopMends, StoredFlagsLongerThanTheHatsAndAWornHatPastThemLoseNothingOwned) {
  save_testing::TempDataDir dir;
  // Twelve flags from a game with more hats: 0, 2 and 4 owned here, and hats 9 to 11 no longer exist.
  const std::vector<bool> stored12 = {true, false, true, false, true, false, false, false, false, true, true, true};
  const SaveData stored = Record(0, BinaryFormatterExtensions::ToInt(stored12), 11);
  {
    LevelEndScene s(&stored);
    ASSERT_EQ(Shop::hatUnlockInfos.size(), static_cast<size_t>(kHats));
    for (int i = 0; i < kHats; ++i) EXPECT_EQ(Shop::hatUnlockInfos[static_cast<size_t>(i)], stored12[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(s.Hats().InUseHatIndex(), 0) << "a worn hat past the list falls back to hat 0";
    EXPECT_EQ(WornMesh(s), HatMesh(s, 0));
    EXPECT_TRUE(ChildOn(HatButton(s, 0), 0));
    // The next save keeps what is owned.
    OpenShop(s);
    ASSERT_TRUE(s.Press("4"));
    const std::vector<bool> saved = BinaryFormatterExtensions::ToBooleanArray(s.Stored().unlockHatInfos);
    // Only the first nine flags are expected back: the save is made from the list already cut to
    // the hats that exist, so the three extra flags are gone from the record.
    EXPECT_EQ(saved, std::vector<bool>(stored12.begin(), stored12.begin() + kHats));
    EXPECT_EQ(s.Stored().inUseHatIndex, 4);
  }
}

TEST(HatShop, FlagsFromAVersionWithFewerHatsKeepTheirIndicesAndTheNewHatsAreLocked) {
  // Five flags for nine hats: flags 0 to 4 stay at their own indices, and hats 5 to 8 are filled
  // in as locked.
  const SaveData stored = Record(0, BinaryFormatterExtensions::ToInt({true, false, true, false, true}));
  LevelEndScene s(&stored);
  const std::vector<bool> expected = {true, false, true, false, true, false, false, false, false};
  EXPECT_EQ(Shop::hatUnlockInfos, expected);
}

TEST(HatShop, AHatTapRightAfterAFirstStartSavesTheWholeFirstStartRecord) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  OpenShop(s);
  // Hat 0 is already worn, so the tap changes nothing in the shop and serves to trigger the save
  // that is read next.
  ASSERT_TRUE(s.Press("0"));
  const SaveData saved = s.Stored();
  EXPECT_EQ(saved.money, 0);
  EXPECT_EQ(saved.levelCount, 1);
  EXPECT_EQ(saved.lastLevelIndex, s.Game().levelHandler->lastLevelIndex);
  EXPECT_EQ(saved.unlockProgress, 0);
  EXPECT_EQ(saved.inUseHatIndex, 0);
  // Hat 0 takes the highest bit, so the number depends on how many flags are stored: with nine
  // hats it is 1 << 8, or 256.
  EXPECT_EQ(saved.unlockHatInfos, 1 << (kHats - 1)) << "hat 0 alone: 1 shifted left by the hat count minus one";
  EXPECT_FALSE(saved.mute);
  EXPECT_TRUE(saved.haptic);
}

TEST(HatShopMends, TheMoneyAdsTwoHundredFiftyAreSavedAtTheReward) {
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  {
    LevelEndScene s;
    OpenShop(s);
    ASSERT_TRUE(s.Press("MoneyAdButton"));
    ASSERT_TRUE(s.ads->Earn(kAddCoin));
    s.h.Step(2);
    EXPECT_EQ(s.Ui().CurrentMoney(), 250);
    // Read while the first game is still alive, so a save made on closing could not account for
    // the 250.
    EXPECT_EQ(s.Stored().money, 250) << "saved with the reward, not at some later save";
  }
  LevelEndScene fresh;
  EXPECT_EQ(fresh.Ui().CurrentMoney(), 250);
}

TEST(HatShop, AFreshGameShowsTheSameMoneyMeterTogglesWornHatAndOwnedHats) {
  save_testing::TempDataDir dir;
  int32_t flags = 0;
  {
    const SaveData stored = Record(1600);
    LevelEndScene s(&stored);
    OpenShop(s);
    ASSERT_TRUE(s.Press("BuyHatButton"));
    const int hat = s.Hats().UnlockItemIndex();
    ASSERT_TRUE(s.Press("CollectHatButton"));
    ASSERT_TRUE(s.Press(std::to_string(hat)));
    // The panel is part of the name because the settings panel has a CloseButton too.
    ASSERT_TRUE(s.Press("HatsPanel/CloseButton"));
    s.Seconds(1.0f);
    ASSERT_TRUE(s.Press("SettingsButton"));
    s.Seconds(1.0f);
    ASSERT_TRUE(s.Press("MuteToggle"));
    ASSERT_TRUE(s.Press("HapticToggle"));
    ASSERT_TRUE(s.Press("SettingsPanel/CloseButton"));
    // Taken as a number now, because the static flags are shared with the next scene, which loads
    // its own.
    flags = BinaryFormatterExtensions::ToInt(Shop::hatUnlockInfos);
    EXPECT_EQ(s.Stored().inUseHatIndex, hat);
  }
  // The lambda limits the fresh game's life to these checks and hands out the worn index. It
  // returns a value, so it can use EXPECT but not ASSERT, which needs a void function.
  const int worn = [&] {
    LevelEndScene fresh;
    // 1600 less the 750 paid for one hat.
    EXPECT_EQ(fresh.Ui().CurrentMoney(), 850);
    EXPECT_EQ(fresh.Ui().moneyText->GetText(), "850");
    EXPECT_TRUE(fresh.Ui().muteToggle->IsOn());
    EXPECT_FALSE(fresh.Ui().hapticToggle->IsOn());
    EXPECT_EQ(BinaryFormatterExtensions::ToInt(Shop::hatUnlockInfos), flags);
    EXPECT_EQ(WornMesh(fresh), HatMesh(fresh, fresh.Hats().InUseHatIndex()));
    return fresh.Hats().InUseHatIndex();
  }();
  // Hat 0 is what a game with nothing stored wears, so the mesh comparison above could hold
  // without any progress being read back; a worn index other than 0 rules that out.
  EXPECT_NE(worn, 0);
}

}  // namespace

namespace {

struct CanvasBox {
  engine::Vec2 lo{1e9f}, hi{-1e9f};
  bool Overlaps(const CanvasBox& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

// The worn hat as drawn, on the canvas: the box around its mesh's corners; null when it is behind the camera.
std::optional<CanvasBox> HatOnCanvas(LevelEndScene& s) {
  engine::MeshFilter& hat = *s.Game().PlayerScript()->_hatMesh;
  const engine::Mesh* mesh = hat.TryGetMesh();
  if (!mesh) return std::nullopt;
  const engine::Camera& camera = *engine::Camera::Main();
  const engine::Canvas& canvas = *s.Ui().GetComponent<engine::Canvas>();
  CanvasBox box;
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                             (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
    const engine::Vec3 world = hat.GetTransform().TransformPoint(local);
    if (camera.WorldToViewportPoint(world).z <= 0.0f) return std::nullopt;
    const engine::Vec2 p(engine::WorldToCanvasPoint(camera, canvas, world));
    box.lo = glm::min(box.lo, p);
    box.hi = glm::max(box.hi, p);
  }
  return box;
}

// Every mesh drawn under `root` (the diver, or his head with the hat), on the canvas: the box around
// their corners.
CanvasBox MeshesOnCanvas(LevelEndScene& s, engine::SceneObject& root) {
  const engine::Camera& camera = *engine::Camera::Main();
  const engine::Canvas& canvas = *s.Ui().GetComponent<engine::Canvas>();
  CanvasBox box;
  for (engine::MeshRenderer* renderer : root.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled()) continue;
    engine::MeshFilter* filter = renderer->Filter();
    const engine::Mesh* mesh = filter ? filter->TryGetMesh() : nullptr;
    if (!mesh) continue;
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                               (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
      const engine::Vec2 p(engine::WorldToCanvasPoint(camera, canvas, renderer->GetTransform().TransformPoint(local)));
      box.lo = glm::min(box.lo, p);
      box.hi = glm::max(box.hi, p);
    }
  }
  return box;
}

std::string Text(const CanvasBox& b) {
  return "(" + std::to_string(b.lo.x) + ", " + std::to_string(b.lo.y) + ")-(" + std::to_string(b.hi.x) + ", " + std::to_string(b.hi.y) + ")";
}

CanvasBox Widget(LevelEndScene& s, const std::string& path) {
  const auto& rect = *s.Object(path).GetComponent<engine::RectTransform>();
  return {rect.CanvasMin(), rect.CanvasMin() + rect.CanvasSize()};
}

std::string LiveCamera() {
  const engine::VirtualCamera* live = engine::CameraBrain::Get().LiveCamera();
  return live ? live->Owner().Name() : "none";
}

// Every hat, worn: the hats button makes the shop camera live and, once the panel is up and the
// blend is over, the hat is on screen, big enough to tell and clear of the panel and the money
// label; the close button brings the run's camera back.
TEST(HatShopMends, TheHatsButtonShowsTheWornHatOnTheDiverAndTheCloseButtonBringsTheRunCameraBack) {
  for (int worn = 0; worn < kHats; ++worn) {
    SCOPED_TRACE("hat " + std::to_string(worn));
    const SaveData stored = Record(0, (1 << kHats) - 1, worn);
    LevelEndScene s(&stored);
    const std::string follow = s.Game().playerFollowCam->Name();
    const std::string shop = s.Game().shopCam->Name();
    EXPECT_EQ(LiveCamera(), follow);
    ASSERT_TRUE(s.Press("HatsButton"));
    EXPECT_EQ(LiveCamera(), shop);
    s.Seconds(1.5f);
    EXPECT_EQ(LiveCamera(), shop);
    const std::optional<CanvasBox> hat = HatOnCanvas(s);
    ASSERT_TRUE(hat.has_value()) << "the hat is behind the shop camera";
    const std::string at = "(" + std::to_string(hat->lo.x) + ", " + std::to_string(hat->lo.y) + ")-(" + std::to_string(hat->hi.x) +
                           ", " + std::to_string(hat->hi.y) + ")";
    const CanvasBox screen{-engine::Canvas::kReference * 0.5f, engine::Canvas::kReference * 0.5f};
    EXPECT_TRUE(hat->lo.x > screen.lo.x && hat->hi.x < screen.hi.x && hat->lo.y > screen.lo.y && hat->hi.y < screen.hi.y) << at;
    EXPECT_GT(hat->hi.y - hat->lo.y, 40.0f) << "the hat is big enough to tell: " << at;
    for (const char* widget : {"/Canvas/HatsPanel", "/Canvas/MainPanel/Money"}) {
      const CanvasBox over = Widget(s, widget);
      EXPECT_FALSE(hat->Overlaps(over)) << widget << " (" << over.lo.x << ", " << over.lo.y << ")-(" << over.hi.x << ", "
                                        << over.hi.y << ") over the hat " << at;
    }
    // Nothing shown over his face: the game's title, above the panel in the menu, stands where the
    // shop camera puts his head.
    const engine::Transform* headBone = s.Game().PlayerScript()->GetTransform().Find("Hips/Spine/Head");
    ASSERT_NE(headBone, nullptr);
    engine::SceneObject& head = headBone->Owner();
    const CanvasBox face = MeshesOnCanvas(s, head);
    for (const char* widget : {"/Canvas/MainPanel/Title", "/Canvas/MainPanel/Money", "/Canvas/HatsPanel"}) {
      if (!s.Object(widget).ActiveInHierarchy()) continue;
      EXPECT_FALSE(face.Overlaps(Widget(s, widget))) << widget << " " << Text(Widget(s, widget)) << " over the head " << Text(face);
    }

    ASSERT_TRUE(s.Press("HatsPanel/CloseButton"));
    EXPECT_EQ(LiveCamera(), follow);
    s.Seconds(1.2f);
    EXPECT_EQ(LiveCamera(), follow);
    EXPECT_FALSE(s.Game().shopCam->ActiveSelf());
    EXPECT_TRUE(s.Object("/Canvas/MainPanel/Title").ActiveInHierarchy()) << "the menu has its title back";
  }
}

// The free hat a full meter gives at a level end comes on a card of its own over the level-end shot:
// the dancing diver stays in view above it, whole, from the moment it shows until its buttons do.
TEST(HatShopMends, TheFreeHatsCardLeavesTheDiverInViewAboveIt) {
  save_testing::TempDataDir dir;
  SaveData stored = Record(0);
  stored.unlockProgress = 96;
  LevelEndScene s(&stored);
  s.Win(3);
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().unlockPanel); }), 0.0);
  engine::SceneObject& diver = s.Game().PlayerScript()->Owner();
  int frames = 0;
  while (!s.Active(s.Ui().unlock_NoThanksButton) && frames++ < 600) {
    s.h.Step();
    const CanvasBox figure = MeshesOnCanvas(s, diver);
    const CanvasBox card = Widget(s, "/Canvas/UnlockPanel/Card");
    ASSERT_FALSE(figure.Overlaps(card)) << "frame " << frames << ": the card " << Text(card) << " over the diver " << Text(figure);
    ASSERT_LT(figure.hi.y, engine::Canvas::kReference.y * 0.5f) << "frame " << frames << ": his head leaves the picture " << Text(figure);
  }
  EXPECT_TRUE(s.Active(s.Ui().unlock_NoThanksButton));
}

}  // namespace

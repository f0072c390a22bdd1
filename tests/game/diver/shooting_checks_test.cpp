// `keltrona check` on the diver's shooting gear: the real prefab passes; a broken one is refused with
// the object and field named.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "tests/game/diver/level_files.h"

namespace {

// The prefab is held as JSON in memory. A test edits that copy through At and Component, and Check
// writes it out before it runs the checks, so an edit has no effect on disk until then.
class ShootingChecksTest : public ::testing::Test {
 protected:
  ShootingChecksTest() {
    // The assets/ prefix is dropped, so the temporary folder stands in the place of the asset
    // root.
    for (const char* folder : {"animation", "curves", "poses", "sounds"}) files.Copy(std::string("assets/") + folder, folder);
    files.Copy("assets/prefabs/diver.json", "prefabs/diver.json");
    diver = nlohmann::json::parse(files.Read("prefabs/diver.json"));
  }
  std::vector<std::string> Check() {
    files.Write("prefabs/diver.json", diver.dump(2));
    engine::AssetLibrary library(files.Root(), "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }
  // The object at a path of names below the root ("Hips/Spine/RightShoulder").
  nlohmann::json& At(const std::vector<std::string>& names) {
    nlohmann::json* o = &diver;
    for (const std::string& name : names) {
      nlohmann::json* next = nullptr;
      // On an object without children this adds the key with a null value, which loops zero times,
      // and the throw below names the missing child. If two children share a name, the last one is
      // taken.
      for (auto& child : (*o)["children"]) {
        if (child["name"] == name) next = &child;
      }
      if (!next) throw std::runtime_error("no " + name + " in the diver prefab");
      o = next;
    }
    return *o;
  }
  // Returns a pointer into the object, so changes through it land in the prefab, or null if no
  // component has that type.
  static nlohmann::json* Component(nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"]) {
      if (c["type"] == type) return &c;
    }
    return nullptr;
  }

  testing_support::Harness h;
  level_testing::LevelFiles files;
  nlohmann::json diver;
};

// The baseline for the tests below: the unedited prefab gives no lines, so the lines they expect
// come from their own edits.
TEST_F(ShootingChecksTest, TheGamesDiverPasses) { EXPECT_EQ(Check(), std::vector<std::string>{}); }

TEST_F(ShootingChecksTest, ABrokenGunRopeHarpoonAndRigAreNamed) {
  // The harpoon loses its children (no hit-check point), the rig its head, and the rope moves under
  // the gun.
  nlohmann::json& shoulder = At({"Hips", "Spine", "RightShoulder"});
  nlohmann::json rope;
  for (auto it = shoulder["children"].begin(); it != shoulder["children"].end(); ++it) {
    if ((*it)["name"] == "Rope") {
      rope = *it;
      // The rope is copied first because erase destroys it. Erase also invalidates the iterator,
      // so the loop has to end here.
      shoulder["children"].erase(it);
      break;
    }
  }
  ASSERT_FALSE(rope.is_null());
  // The gun is looked up after the erase, which may have shifted it within the array. In the same
  // way the harpoon is looked up after this push_back, which may move the gun's children in
  // memory.
  At({"Hips", "Spine", "RightShoulder", "Gun"})["children"].push_back(rope);
  // The reference follows the rope to its new place, so the check finds the rope and complains
  // about where it hangs, not about a missing one.
  Component(diver, "PlayerMovement")->operator[]("grappleEffect") = "Hips/Spine/RightShoulder/Gun/Rope";
  nlohmann::json& harpoon = At({"Hips", "Spine", "RightShoulder", "Gun", "Harpoon"});
  harpoon["children"] = nlohmann::json::array();
  Component(diver, "PlayerMovement")->erase("fishCatcher");
  Component(diver, "BoneHandler")->erase("head");
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "data/prefabs/diver.json: /Diver/Hips/Spine/RightShoulder/Gun/Rope GrappleEffect: the rope must not hang under the gun (gunTransform), which is hidden at the level end",
                         "data/prefabs/diver.json: /Diver/Hips/Spine/RightShoulder/Gun/Harpoon Harpoon: the harpoon needs a first child ahead of it, its hit-check point",
                         "data/prefabs/diver.json: /Diver PlayerMovement.fishCatcher: the diver needs a catch holder",
                         "data/prefabs/diver.json: /Diver BoneHandler.head: the rig needs the head bone"}));
}

TEST_F(ShootingChecksTest, APoseTheDiversArmCannotTakeIsRefused) {
  // The diver stays as it is: one more pose file is enough, because the check compares its
  // animIndex with the transitions in the diver's controller.
  files.Write("poses/aim_9.animdata.json", R"({"animIndex": 9, "armStartRot": [0, 0, -90]})");
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "data/poses/aim_9.animdata.json: animIndex: pose 9 has no arm state in the diver's controller "
                         "(no \"ShootingIndex\" transition on layer 1 equals it)"}));
}

TEST_F(ShootingChecksTest, ADiverWithoutRopeOrRigIsRefused) {
  // Two kinds of loss: a field erased from a component that stays, reported as component and
  // field, and a whole component removed, reported by its type alone.
  Component(diver, "PlayerMovement")->erase("grappleEffect");
  nlohmann::json& components = diver["components"];
  for (auto it = components.begin(); it != components.end(); ++it) {
    if ((*it)["type"] == "BoneHandler") {
      components.erase(it);
      break;
    }
  }
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "data/prefabs/diver.json: /Diver PlayerMovement.grappleEffect: the diver needs a rope (a GrappleEffect) to shoot",
                         "data/prefabs/diver.json: /Diver BoneHandler: the diver needs a BoneHandler for its arm and head"}));
}

}  // namespace

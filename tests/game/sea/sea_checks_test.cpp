// `keltrona check` on sea life: what a catchable needs, a path for a moving fish, and the file order
// in which sea life finds its zone's lists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

class SeaChecks : public ::testing::Test {
 protected:
  SeaChecks() {
    // mkdtemp writes the real name over the six X characters in place, so the pattern has to end
    // in them and live in a writable string.
    std::string pattern = (fs::temp_directory_path() / "keltrona-sea-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root = pattern;
    fs::create_directories(root / "levels");
  }
  ~SeaChecks() override {
    // With an error code remove_all reports a failed deletion instead of throwing; an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // The lines `keltrona check` gives for one level file with these roots.
  std::vector<std::string> Check(const std::string& roots) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library reads it. A second call overwrites the first level.
    std::ofstream(root / "levels/sea.json") << "[" + roots + "]";
    // The reported lines start with the label "data", not with the temporary folder, so the
    // expected texts can be fixed strings.
    engine::AssetLibrary library(root, "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }

  testing_support::Harness h;
  fs::path root;
};

const std::string kZone = R"({"name": "Zone", "components": [{"type": "MoveModifier"}], "children": [{"name": "Target"}]})";
// A bare fragment without brackets, to be spliced between other components; whoever uses it adds
// the commas around it.
const std::string kMesh = R"({"type": "MeshFilter"}, {"type": "MeshRenderer"})";

// The components text goes in unescaped between the brackets, so it must already be a valid
// comma-separated list.
std::string Catchable(const std::string& name, const std::string& tag, const std::string& components) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "components": [)" + components + "]}";
}

// The order carries the test: the zone comes first, then the fish that joins it, then the shark
// that hunts there.
TEST_F(SeaChecks, AGoodCatchableAfterItsZonePasses) {
  const std::string fish = Catchable("Fish", "ShootAble",
                                     R"({"type": "SphereCollider"}, )" + kMesh +
                                         R"(, {"type": "Fish", "isMoveable": true, "moveSpeed": 2, "path": [[0, 0, 1]], "triggerModifier": "/Zone"})");
  const std::string shark = R"({"name": "Shark", "components": [{"type": "Shark", "moveModifier": "/Zone", "moveSpeed": 3}]})";
  EXPECT_TRUE(Check(kZone + ", " + fish + ", " + shark).empty());
}

TEST_F(SeaChecks, NamesWhatACatchableLacks) {
  // The fish sets isMoveable but gives neither path nor speed, so the two movement rules fail
  // along with the three for a catchable. The whole list is compared, so the order of the lines
  // counts too.
  const auto lines = Check(kZone + ", " + Catchable("Bare", "Untagged", R"({"type": "Fish", "isMoveable": true})"));
  const std::vector<std::string> want = {
      "data/levels/sea.json: /Bare Fish: a catchable needs the tag ShootAble for the harpoon to catch it (it is Untagged)",
      "data/levels/sea.json: /Bare Fish: a catchable needs a collider for the harpoon's ray to meet",
      "data/levels/sea.json: /Bare Fish: a catchable needs a MeshRenderer on itself or its first child, for the basket to hide and show",
      "data/levels/sea.json: /Bare Fish.path: a moveable catchable needs at least one path point",
      "data/levels/sea.json: /Bare Fish.moveSpeed: must be above 0 when isMoveable is set (it is 0.000000)"};
  EXPECT_EQ(lines, want);
}

TEST_F(SeaChecks, SeaLifeBeforeItsZoneOrASharkBeforeItsPreyIsNamed) {
  const std::string gem = Catchable("Gem", "ShootAble", R"({"type": "SphereCollider"}, )" + kMesh + R"(, {"type": "Diamond", "modifier": "/Zone"})");
  const std::string fish = Catchable("Fish", "ShootAble", R"({"type": "SphereCollider"}, )" + kMesh + R"(, {"type": "Fish", "triggerModifier": "/Zone"})");
  const std::string shark = R"({"name": "Shark", "components": [{"type": "Shark", "moveModifier": "/Zone", "moveSpeed": 3}]})";
  // Two orders are broken: the gem precedes its zone, and the shark precedes the fish. The fish
  // itself follows its zone and gets no line.
  const auto lines = Check(gem + ", " + kZone + ", " + shark + ", " + fish);
  const std::vector<std::string> want = {
      "data/levels/sea.json: /Gem Diamond.modifier: comes before its zone /Zone in the file; the zone's creation would drop it from its lists",
      "data/levels/sea.json: /Shark Shark.moveModifier: comes before /Fish of its zone in the file, and so would never hunt it"};
  EXPECT_EQ(lines, want);
}

}  // namespace

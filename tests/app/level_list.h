#pragma once
// The level templates of the game scene's list, read from the asset files: the tests that play
// each template through the bot are made from it.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace level_list {

inline nlohmann::json ReadJson(const std::string& assetName) {
  std::ifstream in(testing_support::SourcePath("assets/" + assetName));
  if (!in) throw std::runtime_error("cannot read assets/" + assetName);
  return nlohmann::json::parse(in);
}

// The first component of a type anywhere in a scene or prefab file, or null.
inline const nlohmann::json* FindComponent(const nlohmann::json& node, const std::string& type) {
  if (node.is_array()) {
    for (const auto& child : node) {
      if (const nlohmann::json* found = FindComponent(child, type)) return found;
    }
    return nullptr;
  }
  if (!node.is_object()) return nullptr;
  if (const auto components = node.find("components"); components != node.end()) {
    for (const auto& component : *components) {
      if (component.value("type", "") == type) return &component;
    }
  }
  if (const auto children = node.find("children"); children != node.end()) return FindComponent(*children, type);
  return nullptr;
}

struct Template {
  int index;
  std::string file;
};
// Its index and file stem ("3 deep_water"), which also name the test cases made from it.
inline void PrintTo(const Template& t, std::ostream* os) {
  *os << t.index << ' ' << std::filesystem::path(t.file).stem().string();
}

inline std::vector<Template> GameLevels() {
  std::vector<Template> list;
  const nlohmann::json scene = ReadJson("scenes/game.json");
  const nlohmann::json* handler = FindComponent(scene, "LevelHandler");
  if (!handler) throw std::runtime_error("assets/scenes/game.json has no LevelHandler");
  int index = 0;
  for (const auto& file : (*handler)["Levels"]) list.push_back({index++, file.get<std::string>()});
  return list;
}

}  // namespace level_list

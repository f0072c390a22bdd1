/*
 * Loads the files below a library's root, builds dormant instances of prefabs, and runs the
 * registered rules over the result. CheckRegistrar objects fill one shared set of rules that
 * CheckAssets reads, so a rule must be registered before the check starts. Load failures, rule
 * findings and exceptions thrown by rules go into one CheckReport, which lets a run continue past
 * a broken file or rule. Rules for single files run before the rules over the whole set, and
 * repeated problems are dropped at the end.
 */
#include "engine/data/checks.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

struct Rules {
  std::vector<std::pair<std::string, FileCheck>> files;
  std::vector<std::pair<std::string, SetCheck>> sets;
};
// A function-local static is built on first use, so registrars running during static
// initialization of other source files find it ready whatever their order.
Rules& AllRules() {
  static Rules rules;
  return rules;
}

// Tests each part of the path, so a dotted folder hides all below it: "levels/.old/a.json" is
// skipped.
bool Skipped(const std::filesystem::path& relative) {
  for (const auto& part : relative) {
    if (!part.empty() && part.string().front() == '.') return true;
  }
  return relative.extension() == ".md";
}

template <class F>
void RunRule(const std::string& rule, const std::string& file, CheckReport& report, F&& run) {
  try {
    // Problems the rule added before throwing stay in the report.
    run();
  } catch (const DataError& e) {
    for (const DataProblem& p : e.Problems()) report.Add(p);
  } catch (const std::exception& e) {
    report.Add({file, "", "the check " + rule + " failed: " + e.what()});
  }
}

}  // namespace

namespace detail {
CheckRegistrar::CheckRegistrar(const char* name, FileCheck check) { AllRules().files.emplace_back(name, check); }
CheckRegistrar::CheckRegistrar(const char* name, SetCheck check) { AllRules().sets.emplace_back(name, check); }
}  // namespace detail

void CheckReport::Error(const CheckedFile& file, const SceneObject& object, std::string_view field, std::string message) {
  std::string where = object.Path();
  if (!field.empty()) where += " " + std::string(field);
  problems_.push_back({file.DisplayName(), std::move(where), std::move(message)});
}

void CheckReport::Error(const CheckedFile& file, std::string where, std::string message) {
  problems_.push_back({file.DisplayName(), std::move(where), std::move(message)});
}

void CheckReport::Add(DataProblem problem) { problems_.push_back(std::move(problem)); }

std::vector<DataProblem> CheckAssets(AssetLibrary& library) {
  CheckReport report;
  for (const std::string& p : RegistrationProblems()) report.Add({"registry", "", p});

  std::error_code ec;
  if (!std::filesystem::is_directory(library.Root(), ec)) {
    report.Add({library.DisplayName("").substr(0, library.DisplayName("").size() - 1), "", "no such folder"});
    return report.Problems();
  }
  std::vector<std::string> names;
  // A listing error ends the loop but keeps the names found so far, which are still checked.
  for (auto it = std::filesystem::recursive_directory_iterator(library.Root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::filesystem::path relative = std::filesystem::relative(it->path(), library.Root());
    if (!Skipped(relative)) names.push_back(relative.generic_string());
  }
  if (ec) report.Add({library.DisplayName(""), "", "cannot list the folder: " + ec.message()});
  // Directory iteration has no specified order; sorting keeps reports the same between runs.
  std::sort(names.begin(), names.end());

  // Dormant instances live in an engine of their own, gone when the check ends.
  Engine engine;
  // Declared after the engine and so destroyed before it, since the entries hold raw pointers to
  // objects in its scene.
  std::vector<CheckedFile> files;
  for (const std::string& name : names) {
    try {
      auto record = library.LoadAny(name);
      std::vector<SceneObject*> roots;
      if (record->type == std::type_index(typeid(Prefab))) {
        roots = BuildDormant(*static_cast<const Prefab*>(record->value.get()), engine.GetScene());
      }
      files.emplace_back(name, library.DisplayName(name), std::move(record), std::move(roots));
    } catch (const DataError& e) {
      for (const DataProblem& p : e.Problems()) report.Add(p);
    } catch (const std::exception& e) {
      report.Add({library.DisplayName(name), "", e.what()});
    }
  }
  for (const CheckedFile& file : files) {
    for (const auto& [rule, check] : AllRules().files) {
      RunRule(rule, file.DisplayName(), report, [&, check = check] { check(file, report); });
    }
  }
  for (const auto& [rule, check] : AllRules().sets) {
    // Set rules see only files that loaded and built, so a broken file is absent from any count
    // they make.
    RunRule(rule, "", report, [&, check = check] { check(files, report); });
  }

  // A broken file named by several others is reported once.
  std::vector<DataProblem> unique;
  // Keeps the first of equal problems (same file, place and message) without disturbing the order.
  for (const DataProblem& p : report.Problems()) {
    if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
  }
  return unique;
}

}  // namespace engine

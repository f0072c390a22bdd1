// Designer rules for zones, level lists and the diver, run by `keltrona check`.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/data/checks.h"
#include "engine/render/particle_system.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"

namespace {

// Ties a duration to the flag that uses it: with changeSpeed set, a speedLerpTime of 0 is an
// error, while with the flag off the same 0 passes, since nothing will read it as a duration.
// flagName and field serve only the message.
void CheckDuration(const engine::CheckedFile& file, const MoveModifier& zone, engine::CheckReport& report, bool flag,
                   const char* flagName, float value, const char* field) {
  // Written as "not above 0" rather than "0 or below" so that a NaN, which fails every comparison,
  // is reported as well.
  if (flag && !(value > 0.0f)) {
    report.Error(file, zone.Owner(), std::string("MoveModifier.") + field,
                 std::string("must be above 0 seconds when ") + flagName + " is set (it is " + std::to_string(value) + ")");
  }
}

void CheckZone(const engine::CheckedFile& file, const MoveModifier& z, engine::CheckReport& report) {
  // Stands before the end-zone return, so an end zone needs its aim target too.
  if (z.GetTransform().ChildCount() == 0) report.Error(file, z.Owner(), "MoveModifier", "needs an aim target as its first child");
  if (z.isEndModifier) return;  // an end zone applies none of its other flags
  if (z.isTimeScaleChanger && !(z.timeScale > 0.0f)) {
    report.Error(file, z.Owner(), "MoveModifier.timeScale",
                 "must be above 0 when isTimeScaleChanger is set (it is " + std::to_string(z.timeScale) + ")");
  }
  CheckDuration(file, z, report, z.isTimeScaleChanger, "isTimeScaleChanger", z.lerpTime, "lerpTime");
  CheckDuration(file, z, report, z.changeSpeed, "changeSpeed", z.speedLerpTime, "speedLerpTime");
  // The two turn durations are required for a one-off turn only; a looping rotation passes with
  // both at 0.
  const bool turn = z.changeRotation && !z.isLoopRotation;
  CheckDuration(file, z, report, turn, "changeRotation", z.rotLerpTime, "rotLerpTime");
  CheckDuration(file, z, report, turn, "changeRotation", z.rotFixLerpTime, "rotFixLerpTime");
  CheckDuration(file, z, report, z.armRotation, "armRotation", z.layerWeightLerpTime, "layerWeightLerpTime");
  CheckDuration(file, z, report, z.changeOcean, "changeOcean", z.oceanLerpTime, "oceanLerpTime");
  if (z.armRotation && !z.animationData) {
    report.Error(file, z.Owner(), "MoveModifier.animationData", "an arm change needs an aiming pose (an .animdata.json file)");
  }
  // Exact comparison is fine here, as 0 and 1 have exact float values. It applies even with
  // armRotation off, so a stray 0.5 is reported either way.
  if (z.layerFinalWeight != 0.0f && z.layerFinalWeight != 1.0f) {
    report.Error(file, z.Owner(), "MoveModifier.layerFinalWeight", "must be 0 or 1, not " + std::to_string(z.layerFinalWeight));
  }
  // The diver reads the sign: 1 is a jump, -1 a landing, 0 neither. Larger numbers would add no
  // meaning, so they are refused.
  if (z.jumpIndex < -1 || z.jumpIndex > 1) {
    report.Error(file, z.Owner(), "MoveModifier.jumpIndex", "must be -1, 0 or 1, not " + std::to_string(z.jumpIndex));
  }
}

void CheckLevelList(const engine::CheckedFile& file, const LevelHandler& handler, engine::CheckReport& report) {
  // Counts entries, filled or not. A list of two with one empty passes here and is caught by the
  // loop below.
  if (handler.Levels.size() < 2) {
    report.Error(file, handler.Owner(), "LevelHandler.Levels",
                 "needs at least two level templates, so that a level never follows itself (it has " +
                     std::to_string(handler.Levels.size()) + ")");
  }
  // The number in the message counts from 0, so "entry 1" is the second template.
  for (size_t i = 0; i < handler.Levels.size(); ++i) {
    if (!handler.Levels[i]) report.Error(file, handler.Owner(), "LevelHandler.Levels", "entry " + std::to_string(i) + " is empty");
  }
}

void CheckDiver(const engine::CheckedFile& file, const PlayerMovement& diver, engine::CheckReport& report) {
  const engine::Transform* muzzle = diver.shootPos.Get();
  if (!muzzle) {
    report.Error(file, diver.Owner(), "PlayerMovement.shootPos", "the diver needs a muzzle (shootPos)");
    // Without a muzzle there are no children to walk.
    return;
  }
  // The diver leaves a child without an emitter out of its puff list without a word, so this check
  // is where the gap shows. Direct children are looked at, not deeper ones, and a muzzle with no
  // children passes.
  for (const engine::Transform* child : muzzle->Children()) {
    if (!child->Owner().GetComponent<engine::ParticleSystem>()) {
      report.Error(file, child->Owner(), "", "a child of the diver's shootPos needs a puff emitter (ParticleSystem)");
    }
  }
}

// Walks the file's roots once for all three component types; a file holding none of them reports
// nothing.
void CheckZonesLevelsAndDiver(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (const MoveModifier* zone : root->GetComponentsInChildren<MoveModifier>(true)) CheckZone(file, *zone, report);
    for (const LevelHandler* handler : root->GetComponentsInChildren<LevelHandler>(true)) CheckLevelList(file, *handler, report);
    for (const PlayerMovement* diver : root->GetComponentsInChildren<PlayerMovement>(true)) CheckDiver(file, *diver, report);
  }
}
KELTRONA_REGISTER_CHECK(CheckZonesLevelsAndDiver);

}  // namespace

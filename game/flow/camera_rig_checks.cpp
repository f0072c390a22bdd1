// Designer rules of the camera rig, run by `keltrona check`: the game manager's cameras are set and
// can do what the rig asks of them, and the bubbles have an emitter.

#include <string>

#include "engine/camera/follow_body.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/checks.h"
#include "game/flow/game_manager.h"
#include "game/flow/particle_manager.h"

namespace {

// Errors about a camera are placed on the game manager, whose field needs the change, and the
// message carries the camera's path where there is one.
void CheckCameraRig(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (GameManager* gm : root->GetComponentsInChildren<GameManager>(true)) {
      const engine::SceneObject& owner = gm->Owner();
      struct Camera {
        const char* field;
        // A reference to the manager's own field, not a copy; it stays valid because the table
        // lives no longer than this pass over gm.
        const engine::Ref<engine::SceneObject>& object;
        bool follows;
      };
      // The last column marks the cameras that must have a FollowBody; the shop and level-end
      // cameras do without.
      const Camera cameras[] = {{"playerFollowCam", gm->playerFollowCam, true},
                                {"underwaterFollowcam", gm->underwaterFollowcam, true},
                                {"shopCam", gm->shopCam, false},
                                {"levelEndCam", gm->levelEndCam, false}};
      int active = 0;
      for (const Camera& c : cameras) {
        const std::string field = std::string("GameManager.") + c.field;
        const engine::SceneObject* object = c.object.Get();
        if (!object) {
          report.Error(file, owner, field, "is not set");
          // With no object the remaining tests have nothing to look at, and the camera does not
          // count as active.
          continue;
        }
        if (!object->GetComponent<engine::VirtualCamera>()) {
          report.Error(file, owner, field, object->Path() + " has no VirtualCamera");
        }
        if (c.follows && !object->GetComponent<engine::FollowBody>()) {
          report.Error(file, owner, field, object->Path() + " has no FollowBody");
        }
        // Counts the object's own active flag, even for a camera that failed a test above.
        if (object->ActiveSelf()) ++active;
      }
      // None active is accepted; two or more give a single error.
      if (active > 1) report.Error(file, owner, "GameManager", "more than one of its four cameras starts active");
      // Zones skip an unset group silently when they switch to the underwater view, so their aim
      // target would never join the framing and nothing would say why.
      if (!gm->virtualTargetGroup) report.Error(file, owner, "GameManager.virtualTargetGroup", "is not set");
      if (const LockCameraSettings* lock = gm->virtualCameraLockSettings.Get()) {
        // Zones write their axis locks into this component just before switching to the underwater
        // camera, so it has to sit on that very object. An unset camera was already reported in
        // the loop and is not reported twice.
        if (gm->underwaterFollowcam && &lock->Owner() != gm->underwaterFollowcam.Get()) {
          report.Error(file, owner, "GameManager.virtualCameraLockSettings", "is not on the underwater camera");
        }
      } else {
        report.Error(file, owner, "GameManager.virtualCameraLockSettings", "is not set");
      }
    }
    // Searched for separately from the game manager, so a file with just the bubbles is checked as
    // well.
    for (ParticleManager* particles : root->GetComponentsInChildren<ParticleManager>(true)) {
      if (!particles->waterBoblesEffect) {
        report.Error(file, particles->Owner(), "ParticleManager.waterBoblesEffect", "is not set");
      }
    }
  }
}
KELTRONA_REGISTER_CHECK(CheckCameraRig);

}  // namespace

// Designer rules of the camera components, run by `keltrona check` on every scene and prefab.

#include <string>

#include "engine/camera/follow_body.h"
#include "engine/camera/look_at_aim.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/checks.h"

namespace engine {
namespace {

// True when at least one component is below zero; zero itself passes.
bool Negative(const Vec3& v) { return v.x < 0.0f || v.y < 0.0f || v.z < 0.0f; }

// Walks every root of the file and reports each problem against the object that owns the
// component. Checking goes on after an error, so one run can list several for the same object.
void CheckVirtualCameras(const CheckedFile& file, CheckReport& report) {
  for (SceneObject* root : file.Roots()) {
    for (VirtualCamera* camera : root->GetComponentsInChildren<VirtualCamera>(true)) {
      if (camera->blendTime < 0.0f) {
        report.Error(file, camera->Owner(), "VirtualCamera.blendTime",
                     "cannot be negative (0 cuts), got " + std::to_string(camera->blendTime));
      }
      const Lens& lens = camera->lens;
      // Both bounds are exclusive. Testing the negated range, not its opposite, also reports NaN,
      // for which every comparison is false.
      if (!(lens.fieldOfView > 0.0f && lens.fieldOfView < 180.0f)) {
        report.Error(file, camera->Owner(), "VirtualCamera.lens", "the field of view lies between 0 and 180 degrees");
      }
      // Equal planes fail too: a near and a far plane both at 0.1 leave no depth to draw.
      if (!(lens.nearClipPlane > 0.0f) || !(lens.farClipPlane > lens.nearClipPlane)) {
        report.Error(file, camera->Owner(), "VirtualCamera.lens", "needs 0 < nearClipPlane < farClipPlane");
      }
    }
    for (FollowBody* body : root->GetComponentsInChildren<FollowBody>(true)) {
      const VirtualCamera* camera = body->Owner().GetComponent<VirtualCamera>();
      if (!camera) {
        // The missing camera is reported alone, since without it there is no follow field to test.
        report.Error(file, body->Owner(), "FollowBody", "works only beside a VirtualCamera on the same object");
      } else if (!camera->follow) {
        report.Error(file, body->Owner(), "VirtualCamera.follow", "a camera with a FollowBody needs a follow target");
      }
      // Stands outside the chain above, so bad damping is reported whether or not the camera is
      // there.
      if (Negative(body->damping)) report.Error(file, body->Owner(), "FollowBody.damping", "cannot be negative");
    }
    for (LookAtAim* aim : root->GetComponentsInChildren<LookAtAim>(true)) {
      const VirtualCamera* camera = aim->Owner().GetComponent<VirtualCamera>();
      if (!camera) {
        report.Error(file, aim->Owner(), "LookAtAim", "works only beside a VirtualCamera on the same object");
      } else if (!camera->lookAt) {
        // Filed under the camera's field, because that is where the target has to be set.
        report.Error(file, aim->Owner(), "VirtualCamera.lookAt", "a camera with a LookAtAim needs a look-at target");
      }
      if (aim->damping < 0.0f) report.Error(file, aim->Owner(), "LookAtAim.damping", "cannot be negative");
    }
  }
}
// The function is local to this file and is not called elsewhere in it, so the check depends on
// this registration to run.
KELTRONA_REGISTER_CHECK(CheckVirtualCameras);

}  // namespace
}  // namespace engine

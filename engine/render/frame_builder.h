#pragma once
// FrameBuilder: turns the render system's lists into a frame's batches for one camera: culls meshes
// outside the view, transforms them into world space, faces lines and particles to the camera, sorts
// see-through things back to front and merges neighbours of one material.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame_batches.h"

namespace engine {

class Camera;
class RenderSystem;
class UiPass;
class MeshRenderer;
class SpriteRenderer;

class FrameBuilder {
 public:
  void Build(RenderSystem& system, const Camera* camera, Vec2 viewport, FrameBatches& out);

 private:
  void AddMesh(MeshRenderer& renderer, FrameBatches& out, bool outlined);
  void AddSprite(const SpriteRenderer& sprite, FrameBatches& out);
  // The lines that are (or are not) drawn on top.
  void AddLines(RenderSystem& system, FrameBatches& out, bool onTop);
  void AddParticles(RenderSystem& system, FrameBatches& out, bool onTop);  // those drawn with the depth test, or those over all
  void AddUi(UiPass& ui, FrameBatches& out);
  void GatherUi(FrameBatches& out);
  void Push(FrameBatches& out, Material material, const Sprite* texture, size_t first, size_t end);

  struct SeeThrough {
    float distance;
    MeshRenderer* mesh;
    const SpriteRenderer* sprite;
  };
  std::vector<SeeThrough> seeThrough_;
  struct Solid {
    float distance;
    uint32_t order;  // the renderer's place in the list: ties keep it, so the frame is always the same
    MeshRenderer* mesh;
  };
  std::vector<Solid> solid_;
  std::vector<MeshRenderer*> scratch_;
  std::vector<MeshRenderer*> outlined_;
  // The UI's draws, one per command, then gathered into as few batches as the overlaps allow.
  struct UiRun {
    Material material;
    const Sprite* texture;
    uint32_t first, end;  // its vertices in the frame's UI list, in command order
    Vec2 lo, hi;          // its bounds on the canvas
    uint32_t group;
  };
  struct UiGroup {
    Material material;
    const Sprite* texture;
    Vec2 lo, hi;  // the union of its runs' bounds
  };
  std::vector<UiRun> uiRuns_;
  std::vector<UiGroup> uiGroups_;
  std::vector<UnlitVertex> uiScratch_;
  Vec4 planes_[6];
  Vec3 cameraPosition_{0.0f};
  Vec3 cameraRight_{1.0f, 0.0f, 0.0f};
  Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
  int64_t stamp_ = 0;
};

}  // namespace engine

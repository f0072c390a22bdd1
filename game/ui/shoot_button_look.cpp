#include "game/ui/shoot_button_look.h"

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/ui/graphic.h"
#include "game/diver/player_movement.h"
#include "game/diver/shot_line.h"

KELTRONA_REGISTER_COMPONENT(ShootButtonLook, 0) { type.Field("dimTint", &ShootButtonLook::dimTint); }

namespace {
void Collect(engine::Transform& t, std::vector<engine::Ref<engine::Graphic>>& out) {
  for (const auto& c : t.Owner().Components()) {
    if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) out.emplace_back(g);
  }
  for (size_t i = 0; i < t.ChildCount(); ++i) Collect(t.GetChild(i), out);
}
}  // namespace

void ShootButtonLook::OnCreate() {
  std::vector<engine::Ref<engine::Graphic>> graphics;
  Collect(GetTransform(), graphics);
  for (const auto& g : graphics) _parts.push_back({g, g->color});
  _ready = true;
  Show(false);
}

void ShootButtonLook::Show(bool ready) {
  if (ready == _ready) return;
  _ready = ready;
  for (const Part& part : _parts) {
    if (engine::Graphic* g = part.graphic.Get()) {
      g->color = ready ? part.color : engine::Color(part.color.r * dimTint.r, part.color.g * dimTint.g,
                                                    part.color.b * dimTint.b, part.color.a * dimTint.a);
    }
  }
}

void ShootButtonLook::OnFrame() {
  const PlayerMovement* diver = PlayerMovement::Current();
  Show(diver && ShotPossible(*diver));
}

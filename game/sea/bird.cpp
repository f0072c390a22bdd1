#include "game/sea/bird.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/diver/move_modifier.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/water_side.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(Bird, 0) {
  type.Field("moveSpeed", &Bird::moveSpeed);
  type.Field("flightHeight", &Bird::flightHeight).AtLeast(0);  // above the sea, or 0: no climb
  type.Field("trigerModifier", &Bird::trigerModifier);
  type.Field("carryHolder", &Bird::carryHolder);
  type.Operation("Trigger", &Bird::Trigger);
}

void Bird::OnCreate() {
  _endPos = GetTransform().Position() - engine::Vec3(0.0f, 0.0f, kFlightLength);
  if (flightHeight > 0.0f) _endPos.y = flightHeight;
  anim = GetComponent<engine::Animator>();
  MoveModifier* zone = trigerModifier.Get();
  if (!zone) {
    StartRoutine(BirdDelay());
    if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
    return;
  }
  zone->AddBird(*this);
  if (const engine::Transform* holder = carryHolder.Get(); holder && holder->ChildCount() > 0) {
    engine::SceneObject& carried = holder->GetChild(0).Owner();
    // A child that is neither gem nor fish is scenery under the bird: the zone has nothing to do
    // with it. A fish listed by its own zone as well stays listed once.
    if (auto* gem = carried.GetComponent<Diamond>()) {
      zone->AddDiamond(*gem);
    } else if (auto* fish = carried.GetComponent<Fish>()) {
      zone->AddFish(*fish);
    }
  }
  UpdatePhase.Clear();
  // Wings folded while it waits: afloat it rides the swell, on a post or bollard it sits still.
  if (engine::Animator* a = anim.Get()) {
    a->SetEnabled(true);
    a->Play(RestsOnWater() ? "Float" : "Perch");
  }
}

bool Bird::RestsOnWater() const { return GetTransform().Position().y - WaterSide::kSurfaceY < kAfloatBelow; }

void Bird::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void Bird::Trigger() { StartRoutine(BirdDelay()); }

engine::Routine Bird::BirdDelay() {
  const float delay = engine::Random::Range(0.0f, kMaxDelay);
  co_await engine::WaitSeconds(delay);
  // From a rest the wings open into the flap; a bird released at once has been flapping all along.
  if (engine::Animator* a = anim.Get(); a && !a->IsInState("Fly")) a->SetTrigger("Fly");
  if (game::Trace::On()) game::Trace::Event("bird_takeoff", {{"bird", Owner().Name()}, {"delay", delay}});
  UpdatePhase.Clear();
  UpdatePhase.Append(this, [this] { Fly(); });
}

void Bird::Fly() {
  // Along at the full speed and up at kClimb times that, so a climb does not slow the bird on its way.
  engine::Transform& t = GetTransform();
  const engine::Vec3 p = t.Position();
  const float step = moveSpeed * engine::Time::DeltaTime();
  t.SetPosition(engine::Vec3(p.x, engine::MoveTowards(p.y, _endPos.y, kClimb * step), engine::MoveTowards(p.z, _endPos.z, step)));
}

#pragma once
// Reading and writing curves in files, for inline curve fields and ".curve.json" files.

#include <nlohmann/json.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/data/field_context.h"

namespace engine {

// Reports each problem to ctx (at the key and member it concerns); `out` is left as it was then.
void ReadCurveJson(const nlohmann::json& json, AnimationCurve& out, FieldContext& ctx);
nlohmann::json WriteCurveJson(const AnimationCurve& curve);

}  // namespace engine

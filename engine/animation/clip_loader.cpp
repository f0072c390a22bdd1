// Loads ".clip.json" pose clips.

#include <cmath>
#include <memory>
#include <set>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_json.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

using detail::ExpectArray;
using detail::ExpectObject;
using detail::ReadRequired;

// Reads the keys of one channel; `valueKey` names the member holding each key's value.
template <class Key, class Value>
void ReadKeys(const nlohmann::json& list, const char* valueKey, float length, std::vector<Key>& out, FieldContext& ctx,
              Value (*convert)(const Vec3&)) {
  // Appends the good keys to out in the order of the file. A bad key is skipped and reading goes
  // on, so later mistakes are found in the same pass.
  if (!ExpectArray(list, "a list of keys", ctx)) return;
  for (size_t i = 0; i < list.size(); ++i) {
    auto scope = ctx.Enter(i);
    const nlohmann::json& k = list[i];
    if (!ExpectObject(k, "a key", {"time", valueKey}, ctx)) continue;
    float time = 0.0f;
    Vec3 value(0.0f);
    // Both are read, so one pass reports both when both are wrong.
    const bool timeOk = ReadRequired(k, "time", time, ctx);
    const bool valueOk = ReadRequired(k, valueKey, value, ctx);
    if (!timeOk || !valueOk) continue;
    auto at = ctx.Enter("time");
    // Both ends are allowed: a key may lie exactly at 0 or at the clip's length.
    if (time < 0.0f || time > length) {
      ctx.Error("the key time " + std::to_string(time) + " is outside the clip (0.." + std::to_string(length) + ")");
      continue;
    }
    // Equal times are refused too. The comparison is with the last key accepted: in 0, 0.5, 0.5, 1
    // the third is refused and the fourth is measured against the second.
    if (!out.empty() && !(out.back().time < time)) {
      ctx.Error("key times must rise: " + std::to_string(time) + " does not come after " + std::to_string(out.back().time));
      continue;
    }
    out.push_back(Key{time, convert(value)});
  }
}

Vec3 AsPosition(const Vec3& v) { return v; }
// Rotations are turned into quaternions at load, so the clip holds no Euler angles.
Quat AsRotation(const Vec3& euler) { return Euler(euler); }

// Gathers the problems of the whole file and throws them together at the end; a clip with any
// problem is not returned.
std::shared_ptr<AnimationClip> LoadClip(const AssetSource& source) {
  std::vector<DataProblem> problems;
  FieldContext ctx(source.DisplayName(), "", &problems, &source.Library());
  auto clip = std::make_shared<AnimationClip>();
  const nlohmann::json& root = source.Json();
  if (ExpectObject(root, "a clip", {"length", "loop", "bones"}, ctx)) {
    // Read ahead of the bones because every key time is checked against it. Written as a negated
    // test so that NaN fails as well.
    if (ReadRequired(root, "length", clip->length, ctx) && !(clip->length > 0.0f && std::isfinite(clip->length))) {
      auto scope = ctx.Enter("length");
      ctx.Error("the length must be above 0");
    }
    detail::ReadOptional(root, "loop", clip->loop, ctx);
    // Bones are optional: a clip without them has a length but poses nothing.
    if (root.contains("bones")) {
      auto bonesScope = ctx.Enter("bones");
      const nlohmann::json& bones = root["bones"];
      std::set<std::string> seen;
      if (ExpectArray(bones, "a list of bone tracks", ctx)) {
        for (size_t i = 0; i < bones.size(); ++i) {
          auto scope = ctx.Enter(i);
          const nlohmann::json& b = bones[i];
          if (!ExpectObject(b, "a bone track", {"bone", "position", "rotation"}, ctx)) continue;
          BoneTrack track;
          if (ReadRequired(b, "bone", track.bone, ctx)) {
            auto at = ctx.Enter("bone");
            if (track.bone.empty()) ctx.Error("the bone name is empty");
            // After a bad name the track's keys are still read, to report their mistakes too. The
            // track being kept does no harm, since the problem already makes the load fail.
            if (!seen.insert(track.bone).second) ctx.Error("bone " + track.bone + " has a track already");
          }
          if (b.contains("position")) {
            auto at = ctx.Enter("position");
            ReadKeys<PositionKey, Vec3>(b["position"], "value", clip->length, track.positions, ctx, &AsPosition);
          }
          if (b.contains("rotation")) {
            auto at = ctx.Enter("rotation");
            ReadKeys<RotationKey, Quat>(b["rotation"], "euler", clip->length, track.rotations, ctx, &AsRotation);
          }
          clip->tracks.push_back(std::move(track));
        }
      }
    }
  }
  // Has to come after all reading, as the problems are moved out into the exception.
  if (!problems.empty()) throw DataError(std::move(problems));
  return clip;
}

}  // namespace

// Ties the suffix to LoadClip, which is otherwise out of reach in this unnamed namespace.
KELTRONA_REGISTER_ASSET(AnimationClip, ".clip.json", LoadClip);

}  // namespace engine

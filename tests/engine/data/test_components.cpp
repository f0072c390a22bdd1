/*
 * Connects the test types to the engine's registry, which is how the loader and the writer get at
 * them. Table files pass through LoadNumberTable, and spans go through ReadSpan on load and
 * WriteSpan on save. Each component registration ties the names used in JSON to members, and names
 * the operations that stored callbacks may call. The probes' hooks append to one shared journal,
 * which tests must clear before they compare it.
 */
#include "tests/engine/data/test_components.h"

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"

namespace data_test {

// Built on the first call and kept until the program ends. The reference lets hooks append to the
// same list that tests read and clear.
std::vector<std::string>& HookProbe::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void HookProbe::OnCreate() {
  // Creation hooks may rely on the file's references being bound already.
  std::string note = "create " + id;
  // The arrow part needs a LinkSampler on the same object with its target set; otherwise the note
  // stays plain. Id "a" with target D gives "create a -> D".
  if (auto* link = GetComponent<LinkSampler>(); link && link->target) note += " -> " + link->target->Name();
  Journal().push_back(note);
}

void HookProbe::OnEnable() { Journal().push_back("enable " + id); }

namespace {

std::shared_ptr<NumberTable> LoadNumberTable(const engine::AssetSource& source) {
  const engine::JsonView root = source.Root();
  // Lists the same keys that are read below; a new table field has to be added in both places.
  root.AllowOnly({"title", "values"});
  auto table = std::make_shared<NumberTable>();
  table->title = root["title"].String();
  table->values = root["values"].As<std::vector<float>>();
  return table;
}

void ReadSpan(const nlohmann::json& json, Span& out, engine::FieldContext& ctx) {
  // Anything but a string becomes empty text, which holds no ".." and so ends in the same error as
  // a malformed span.
  const std::string text = json.is_string() ? json.get<std::string>() : std::string();
  const size_t dots = text.find("..");
  if (dots == std::string::npos) return ctx.Expected("a span \"min..max\"", json);
  try {
    size_t used = 0;
    out.min = std::stof(text.substr(0, dots), &used);
    // stof stops quietly at the first character it cannot use, so the count must cover the whole
    // part. In "1.5x..4" it uses 3 characters of 4 and the span is refused. An empty part makes
    // stof itself throw.
    if (used != dots) throw std::invalid_argument("trailing text");
    const std::string rest = text.substr(dots + 2);
    out.max = std::stof(rest, &used);
    if (used != rest.size()) throw std::invalid_argument("trailing text");
  } catch (const std::exception&) {
    ctx.Expected("a span \"min..max\"", json);
  }
}

nlohmann::json WriteSpan(const Span& span) {
  auto text = [](float v) {
    std::string s = std::to_string(v);
    // to_string gives six decimals, so 1.5 is "1.500000" and becomes "1.5", while 10 becomes "10."
    // and then "10". The decimal point stops the trimming before it reaches zeros of the whole
    // part.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };
  return text(span.min) + ".." + text(span.max);
}

}  // namespace

KELTRONA_REGISTER_ASSET(NumberTable, ".numbers.json", LoadNumberTable);
KELTRONA_REGISTER_VALUE(Span, ReadSpan, WriteSpan);

// These names are the JSON keys and also the last part of override keys such as
// "Body/FieldSampler.speed", so renaming one breaks existing files.
KELTRONA_REGISTER_COMPONENT(FieldSampler, 0) {
  type.Field("flag", &FieldSampler::flag);
  type.Field("count", &FieldSampler::count);
  type.Field("speed", &FieldSampler::speed);
  type.Field("label", &FieldSampler::label);
  type.Field("size", &FieldSampler::size);
  type.Field("offset", &FieldSampler::offset);
  type.Field("tint", &FieldSampler::tint);
  type.Field("steps", &FieldSampler::steps);
  type.Field("weights", &FieldSampler::weights);
  type.Field("points", &FieldSampler::points);
  type.Field("span", &FieldSampler::span);
  type.Field("spans", &FieldSampler::spans);
}

KELTRONA_REGISTER_COMPONENT(LinkSampler, 0) {
  type.Field("target", &LinkSampler::target);
  type.Field("sampler", &LinkSampler::sampler);
  type.Field("holder", &LinkSampler::holder);
  type.Field("group", &LinkSampler::group);
  type.Field("table", &LinkSampler::table);
  type.Field("spawn", &LinkSampler::spawn);
}

// The press count is not registered as a field: it is run-time state that files neither set nor
// receive. Operations are looked up by these strings, and binding to an unlisted one throws.
KELTRONA_REGISTER_COMPONENT(HookProbe, 0) {
  type.Field("id", &HookProbe::id);
  type.Operation("Press", &HookProbe::Press);
  type.Operation("Clear", &HookProbe::Clear);
}

KELTRONA_REGISTER_COMPONENT(LateHookProbe, 10) {
  // The member is inherited, so this pointer has HookProbe's member type; Field has to accept a
  // member of a base class.
  type.Field("id", &LateHookProbe::id);
}

KELTRONA_REGISTER_COMPONENT(ClickProbe, 0) {
  type.Field("onClick", &ClickProbe::onClick);
  type.Field("onHold", &ClickProbe::onHold);
  type.Operation("Click", &ClickProbe::Click);
}

}  // namespace data_test

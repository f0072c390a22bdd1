#include "engine/data/component_type.h"

namespace engine {

const FieldBinding* ComponentTypeInfo::FindField(std::string_view name) const {
  for (const auto& f : fields_) {
    if (f->Name() == name) return f.get();
  }
  return nullptr;
}

const OperationInfo* ComponentTypeInfo::FindOperation(std::string_view name) const {
  for (const auto& op : operations_) {
    if (op->name == name) return op.get();
  }
  return nullptr;
}

namespace detail {

void ReadGuarded(FieldContext& ctx, const std::function<void()>& read) {
  try {
    read();
  } catch (const DataError& e) {
    for (const DataProblem& p : e.Problems()) ctx.Error(p.file == ctx.File() || p.file.empty() ? p.message : p.Line());
  } catch (const std::exception& e) {
    ctx.Error(e.what());
  }
}

}  // namespace detail
}  // namespace engine

// Precompiled for the targets that see nlohmann's JSON: base.h and it.
#pragma GCC system_header

#include "cmake/pch/base.h"

#include <nlohmann/json.hpp>

// Precompiled for every target (cmake/Keltrona.cmake): the standard library and glm. Marked as a
// system header so that, as when they are included directly, their own code raises no warnings
// (GCC 12 reports false overflows inside std::string at -O3 once the header is precompiled).
#pragma GCC system_header

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

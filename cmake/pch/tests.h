// Precompiled for the tests: json.h and GoogleTest.
#pragma GCC system_header

#include "cmake/pch/json.h"

#include <gtest/gtest.h>

// Precompiled for the benchmarks: json.h and Google Benchmark.
#pragma GCC system_header

#include "cmake/pch/json.h"

#include <benchmark/benchmark.h>

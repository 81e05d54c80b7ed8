// The benchmark runner: every bench/*.cpp registers its benchmarks; this file holds main().
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

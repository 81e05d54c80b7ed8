// The one main() of glidepath_bench; benchmark files only register their cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

// Benchmark entry point: the one main of riftguard_bench.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

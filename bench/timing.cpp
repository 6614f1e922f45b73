#include "timing.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace bench {

bool pinToCore(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

double bestOfNs(int runs, const std::function<void()>& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count());
    }
    return best;
}

namespace {

// Sixteen adds per iteration, each waiting for the one before: without
// reassociation the compiler can neither shorten nor parallelise the chain,
// and the loop's own work runs beside it.
[[gnu::noinline]] float addChain(float x, float step, uint64_t iterations) {
    for (uint64_t i = 0; i < iterations; ++i) {
        x = x + step; x = x + step; x = x + step; x = x + step;
        x = x + step; x = x + step; x = x + step; x = x + step;
        x = x + step; x = x + step; x = x + step; x = x + step;
        x = x + step; x = x + step; x = x + step; x = x + step;
    }
    return x;
}

// The same for multiplies by 1, which leave the value as it is.
[[gnu::noinline]] float multiplyChain(float x, float factor, uint64_t iterations) {
    for (uint64_t i = 0; i < iterations; ++i) {
        x = x * factor; x = x * factor; x = x * factor; x = x * factor;
        x = x * factor; x = x * factor; x = x * factor; x = x * factor;
        x = x * factor; x = x * factor; x = x * factor; x = x * factor;
        x = x * factor; x = x * factor; x = x * factor; x = x * factor;
    }
    return x;
}

}  // namespace

double dependentMultiplyNs(int runs) {
    constexpr uint64_t iterations = 1u << 20;
    volatile float sink = 1.0f;
    volatile float factor = 1.0f;
    const double ns = bestOfNs(runs, [&] { sink = multiplyChain(sink, factor, iterations); });
    return ns / (16.0 * iterations);
}

double dependentAddNs(int runs) {
    constexpr uint64_t iterations = 1u << 20;
    volatile float sink = 0.0f;
    volatile float step = 1e-30f;
    const double ns = bestOfNs(runs, [&] { sink = addChain(sink, step, iterations); });
    return ns / (16.0 * iterations);
}

}  // namespace bench

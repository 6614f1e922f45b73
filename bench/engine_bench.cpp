// engineProcess over one second of 48 kHz audio, as the processor drives it
// (chunks of 16 host samples), settled and with a gain glide that never ends.
// Reports nanoseconds per host sample. The one-sample chunk variant is the
// baseline: the same work with the per-chunk overhead at its worst.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/engine.h"

namespace {

constexpr uint32_t sampleRate = 48000;
constexpr uint32_t blockLength = 64;  // a host block; parameter changes land on its edges

std::vector<float> testSignal() {
    // Full-scale pseudo-random input, so the saturator sees both branches.
    std::vector<float> signal(sampleRate);
    uint32_t state = 0x12345678u;
    for (float& x : signal) {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(state)) * 0x1p-31f;
    }
    return signal;
}

Engine activeEngine() {
    Engine engine;
    engineInitialize(&engine);
    engineSetParameter(&engine, 0, 3.0f);
    engineSetParameter(&engine, 1, 0.5f);
    engineSetSampleRate(&engine, static_cast<float>(sampleRate));
    engineReset(&engine);
    return engine;
}

void processSecond(benchmark::State& state, bool glide, uint32_t chunk) {
    const std::vector<float> input = testSignal();
    std::vector<float> output(input.size());
    Engine engine = activeEngine();
    uint32_t blocks = 0;
    for (auto _ : state) {
        for (uint32_t block = 0; block < sampleRate; block += blockLength) {
            if (glide) {
                // Swing the gain target every block: the smoother never settles.
                engineSetParameter(&engine, 0, (++blocks & 1) ? 10.0f : 0.1f);
            }
            for (uint32_t at = block; at < block + blockLength; at += chunk) {
                engineProcess(&engine, input.data() + at, output.data() + at, chunk);
            }
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["time_per_sample"] = benchmark::Counter(
        static_cast<double>(sampleRate),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void settled(benchmark::State& state) { processSecond(state, false, 16); }
void gainGlide(benchmark::State& state) { processSecond(state, true, 16); }
void settledOneSampleChunks(benchmark::State& state) { processSecond(state, false, 1); }
void gainGlideOneSampleChunks(benchmark::State& state) { processSecond(state, true, 1); }

}  // namespace

BENCHMARK(settled)->Unit(benchmark::kMillisecond);
BENCHMARK(gainGlide)->Unit(benchmark::kMillisecond);
BENCHMARK(settledOneSampleChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(gainGlideOneSampleChunks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

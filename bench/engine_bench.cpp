// engineProcess over one second of 48 kHz audio, as the processor drives it
// (chunks of 16 host samples), settled and with a gain glide that never ends.
// Reports the time per host sample. Beside the engine: the same with chunks
// of one sample (per-chunk overhead at its worst) and the engine's first
// transcription (bench/baseline_engine.*), which must give the same bits.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "baseline_engine.h"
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

using Process = void (*)(Engine*, const float*, float*, uint32_t);

// One second through `process`, with the same parameter automation every
// time, so the output of two engines can be compared.
void runSecond(Engine& engine, Process process, const std::vector<float>& input,
               std::vector<float>& output, bool glide, uint32_t chunk, uint32_t& blocks) {
    for (uint32_t block = 0; block < sampleRate; block += blockLength) {
        if (glide) {
            // Swing the gain target every block: the smoother never settles.
            engineSetParameter(&engine, 0, (++blocks & 1) ? 10.0f : 0.1f);
        }
        for (uint32_t at = block; at < block + blockLength; at += chunk) {
            process(&engine, input.data() + at, output.data() + at, chunk);
        }
    }
}

void processSecond(benchmark::State& state, Process process, bool glide, uint32_t chunk) {
    const std::vector<float> input = testSignal();
    std::vector<float> output(input.size()), reference(input.size());
    {
        Engine a = activeEngine(), b = activeEngine();
        uint32_t blocksA = 0, blocksB = 0;
        runSecond(a, process, input, output, glide, chunk, blocksA);
        runSecond(b, engineProcess, input, reference, glide, 16, blocksB);
        if (std::memcmp(output.data(), reference.data(), output.size() * sizeof(float)) != 0) {
            state.SkipWithError("output differs from the engine's");
            return;
        }
    }
    Engine engine = activeEngine();
    uint32_t blocks = 0;
    for (auto _ : state) {
        runSecond(engine, process, input, output, glide, chunk, blocks);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["time_per_sample"] = benchmark::Counter(
        static_cast<double>(sampleRate),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void settled(benchmark::State& state) { processSecond(state, engineProcess, false, 16); }
void gainGlide(benchmark::State& state) { processSecond(state, engineProcess, true, 16); }
void settledOneSampleChunks(benchmark::State& state) {
    processSecond(state, engineProcess, false, 1);
}
void gainGlideOneSampleChunks(benchmark::State& state) {
    processSecond(state, engineProcess, true, 1);
}
void baselineSettled(benchmark::State& state) {
    processSecond(state, baseline::engineProcess, false, 16);
}
void baselineGainGlide(benchmark::State& state) {
    processSecond(state, baseline::engineProcess, true, 16);
}

}  // namespace

BENCHMARK(settled)->Unit(benchmark::kMillisecond);
BENCHMARK(gainGlide)->Unit(benchmark::kMillisecond);
BENCHMARK(settledOneSampleChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(gainGlideOneSampleChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(baselineSettled)->Unit(benchmark::kMillisecond);
BENCHMARK(baselineGainGlide)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

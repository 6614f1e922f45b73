// The two-channel loop in AVX's encodings, as engine_process_avx.cpp is the
// one-channel loop's: engineProcessPair takes it where cpuRunsAvx says it
// can run.
#define ENGINE_PROCESS_ENTRY engineProcessPairAvx
#define ENGINE_PROCESS_CHANNELS 2
#include "dsp/engine_process.cpp"

// The fused loop once more, compiled with -mavx: the same code and the same
// bits, in AVX's three-operand encodings, which spare the loop most of its
// register copies. engineProcess takes it where cpuRunsAvx says it can run.
#define ENGINE_PROCESS_ENTRY engineProcessAvx
#include "dsp/engine_process.cpp"

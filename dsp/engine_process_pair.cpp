// The fused loop for two channels in one pass, for the x86-64 baseline and
// every other processor.
#define ENGINE_PROCESS_ENTRY engineProcessPairBaseline
#define ENGINE_PROCESS_CHANNELS 2
#include "dsp/engine_process.cpp"

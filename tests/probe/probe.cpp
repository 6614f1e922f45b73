// Extra exports of the test build of the module: the entry count and the
// directory strings, which the shipped module keeps to itself.

#include <stdint.h>

#include "module/directories.h"

#if defined(_WIN32)
#define PROBE_EXPORT __declspec(dllexport)
#else
#define PROBE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" PROBE_EXPORT int32_t emberdriveProbeRefs() { return refs; }
extern "C" PROBE_EXPORT const char* emberdriveProbeBindir() { return getBindirCb(); }
extern "C" PROBE_EXPORT const char* emberdriveProbeDatadir() { return getDatadirCb(); }

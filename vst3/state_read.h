#pragma once
// Reads a host stream from its first byte to its end into a heap buffer.

#include <stdint.h>

#include "abi/abi.h"

// 0 on success: *buffer (null when *length <= 0) belongs to the caller, who
// frees it. -1 on failure: there is nothing to free.
int stateRead(IBStream* stream, unsigned char** buffer, int64_t* length);

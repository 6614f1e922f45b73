#pragma once
// Module-wide entry count and directory strings, kept from the first entry
// to the last exit.

#include <stdint.h>

extern int32_t refs;
extern char* bindir;   // folder of the module's binary, no trailing separator
extern char* datadir;  // the bundle's Resources folder beside it

// Shared exit of ModuleExit and bundleExit: true while entries remain.
bool vstExit();

// Borrowed strings, null before the first entry.
const char* getBindirCb();
const char* getDatadirCb();

#pragma once
// Module-wide entry count and directory strings, kept from the first entry
// to the last exit.

#include <stdint.h>

extern int32_t refs;
extern char* bindir;   // folder of the module's binary, no trailing separator
extern char* datadir;  // the bundle's Resources folder beside it

// Splits the path of the module's binary (changed in place) at `separator`
// and keeps its folder as bindir and the Resources folder one level up as
// datadir. False, with nothing kept, when the path has no folder above the
// binary's own or memory runs out. Both entries (POSIX and Windows) call it.
bool keepModuleFolders(char* binaryPath, char separator);

// Shared exit of ModuleExit and bundleExit: true while entries remain.
bool vstExit();

// Borrowed strings, null before the first entry.
const char* getBindirCb();
const char* getDatadirCb();

/*
 * Holds the two folder strings that all entries share; the exit that brings the count to zero
 * frees them.
 */
#include "module/directories.h"

#include "module/asprintf.h"
#include "module/platform.h"

int32_t refs = 0;
char* bindir = nullptr;
char* datadir = nullptr;

bool keepModuleFolders(char* binaryPath, char separator) {
    char* cut = strrchr(binaryPath, separator);
    if (!cut) return false;
    *cut = '\0';
    // Copied now, because the second cut shortens the same buffer.
    char* binaryFolder = strdup(binaryPath);
    if (!binaryFolder) return false;
    // A binary at the root of a file system has no folder above its own.
    cut = strrchr(binaryPath, separator);
    char* resources = nullptr;
    if (cut) {
        *cut = '\0';
        resources = x_asprintf("%s%cResources", binaryPath, separator);
    }
    if (!resources) {
        free(binaryFolder);
        return false;
    }
    // Stored only once both strings exist, so a failed call leaves the globals untouched.
    bindir = binaryFolder;
    datadir = resources;
    return true;
}

bool vstExit() {
    --refs;
    if (refs == 0) {
        free(bindir);
        free(datadir);
        bindir = nullptr;
        datadir = nullptr;
    }
    return refs != 0;
}

const char* getBindirCb() { return bindir; }
const char* getDatadirCb() { return datadir; }

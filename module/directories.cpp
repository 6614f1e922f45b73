#include "module/directories.h"

#include "module/platform.h"

int32_t refs = 0;
char* bindir = nullptr;
char* datadir = nullptr;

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

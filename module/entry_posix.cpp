// Module entry on Linux (ModuleEntry) and macOS (bundleEntry): one routine
// that finds the binary's folder and the bundle's Resources folder.

#if !defined(_WIN32)

#include "module/directories.h"
#include "module/export.h"
#include "module/platform.h"

static bool moduleEntry() {
    if (refs != 0) {
        ++refs;
        return true;
    }
    Dl_info info;
    if (!dladdr(reinterpret_cast<const void*>(&vstExit), &info) || !info.dli_fname) return false;
    char* path = realpath(info.dli_fname, nullptr);
    if (!path) return false;

    const bool kept = keepModuleFolders(path, '/');
    free(path);
    if (!kept) return false;
    ++refs;
    return true;
}

#if defined(__APPLE__)
extern "C" EMBERDRIVE_EXPORT bool bundleEntry(void*) { return moduleEntry(); }
extern "C" EMBERDRIVE_EXPORT bool bundleExit() { return vstExit(); }
#else
extern "C" EMBERDRIVE_EXPORT bool ModuleEntry(void*) { return moduleEntry(); }
extern "C" EMBERDRIVE_EXPORT bool ModuleExit() { return vstExit(); }
#endif

#endif

// Module entry on Windows: the system calls DllMain once per load.

#if defined(_WIN32)

#include "module/directories.h"
#include "module/platform.h"

static BOOL attach() {
    if (refs != 0) {
        ++refs;
        return 1;
    }
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<const char*>(&bindir), &self))
        return 0;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    if (length == 0) return 0;
    if (length >= MAX_PATH) path[MAX_PATH - 1] = '\0';  // cut short; keep it terminated

    if (!keepModuleFolders(path, '\\')) return 0;
    ++refs;
    return 1;
}

extern "C" BOOL WINAPI DllMain(HMODULE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) return attach();
    if (reason == DLL_PROCESS_DETACH) vstExit();  // after a failed attach this only counts
    return 1;
}

#endif

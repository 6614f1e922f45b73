// The DLL's entry on Windows. The CLAP library keeps no state the system
// must set up or tear down: clap_entry's init and deinit do that.

#if defined(_WIN32)

#include "module/platform.h"

extern "C" BOOL WINAPI DllMain(HMODULE, DWORD, void*) { return 1; }

#endif

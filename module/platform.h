#pragma once
// The only door from the module's sources to the C runtime and the system.
// The module is compiled freestanding, so nothing else of a library is
// included; these declarations match the platform's own C ABI.

#include <stdarg.h>
#include <stddef.h>

extern "C" {

void* malloc(size_t size);
void free(void* pointer);
char* strdup(const char* text);
char* strrchr(const char* text, int character);
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments);
int vsprintf(char* buffer, const char* format, va_list arguments);

#if defined(_WIN32)

// The C runtime's own, rather than MinGW's static copies and their start-up
// dependencies.
__declspec(dllimport) double exp(double x);
__declspec(dllimport) double log(double x);

typedef void* HMODULE;
typedef unsigned long DWORD;
typedef int BOOL;
#define WINAPI __stdcall
enum : DWORD {
    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2,
    GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4,
    DLL_PROCESS_DETACH = 0,
    DLL_PROCESS_ATTACH = 1,
    MAX_PATH = 260,
};
__declspec(dllimport) BOOL WINAPI GetModuleHandleExA(DWORD flags, const char* moduleName, HMODULE* module);
__declspec(dllimport) DWORD WINAPI GetModuleFileNameA(HMODULE module, char* fileName, DWORD size);
__declspec(dllimport) BOOL WINAPI SwitchToThread(void);

#else

double exp(double x);
double log(double x);

typedef struct {
    const char* dli_fname;
    void* dli_fbase;
    const char* dli_sname;
    void* dli_saddr;
} Dl_info;
int dladdr(const void* address, Dl_info* info);
int sched_yield(void);

#if defined(__APPLE__)
// The allocating form of realpath has its own symbol in the macOS C library.
char* realpath(const char* path, char* resolved) __asm__("_realpath$DARWIN_EXTSN");
#else
char* realpath(const char* path, char* resolved);
#endif

#endif
}

// Yields the thread while waiting for a lock held by another thread.
inline void platformYield() {
#if defined(_WIN32)
    SwitchToThread();
#else
    sched_yield();
#endif
}

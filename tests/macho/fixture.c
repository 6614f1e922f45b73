/* A small macOS bundle for the Mach-O loader's tests. It imports every system
 * function the plug-in module may call, declared the way module/platform.h
 * declares them, and holds the kinds of data a loader has to get right:
 * pointers to rebase, a weak definition, a weak import nothing provides and
 * zero-filled memory beyond the file's data. */

#include <stdarg.h>
#include <stddef.h>

void* malloc(size_t size);
void free(void* pointer);
char* strdup(const char* text);
char* strrchr(const char* text, int character);
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments);
int vsprintf(char* buffer, const char* format, va_list arguments);
char* realpath(const char* path, char* resolved) __asm__("_realpath$DARWIN_EXTSN");
typedef struct {
    const char* dli_fname;
    void* dli_fbase;
    const char* dli_sname;
    void* dli_saddr;
} Dl_info;
int dladdr(const void* address, Dl_info* info);
int sched_yield(void);
double exp(double x);
double log(double x);

#define EXPORT __attribute__((visibility("default")))

/* Data: a writable variable, pointers to strings and to functions. */
EXPORT int fixtureCounter = 41;
EXPORT const char* const fixtureWords[] = {"alpha", "beta", "gamma"};
static int add(int a, int b) { return a + b; }
static int multiply(int a, int b) { return a * b; }
EXPORT int (*const fixtureOperations[])(int, int) = {add, multiply};
EXPORT int fixtureBump(void) { return ++fixtureCounter; }
/* An import's address plus an addend, bound rather than rebased. */
EXPORT const char* const fixtureMallocPlus16 = (const char*)&malloc + 16;

/* Zero-filled memory, larger than a page, that the file does not hold. */
static char scratch[3 * 4096];
EXPORT char* fixtureScratch(void) { return scratch; }
EXPORT size_t fixtureScratchSize(void) { return sizeof scratch; }

/* A weak definition, used through a pointer and a call. */
__attribute__((weak)) EXPORT int fixtureWeak(void) { return 7; }
EXPORT int (*fixtureWeakPointer)(void) = fixtureWeak;
EXPORT int fixtureCallWeak(void) { return fixtureWeak(); }

/* A weak import that nothing defines: the loader must leave it null. */
extern int fixtureAbsent(void) __attribute__((weak_import));
EXPORT int fixtureHasAbsent(void) { return fixtureAbsent != 0; }

#if defined(FIXTURE_MISSING_IMPORT)
/* A strong import that nothing defines: the loader must refuse the image. */
extern int emberdriveNowhere(void);
EXPORT int fixtureCallsNowhere(void) { return emberdriveNowhere(); }
#endif

/* Variadic calls: the host's vsnprintf and vsprintf read a macOS va_list. */
EXPORT int fixtureFormat(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

EXPORT char* fixtureAsprintf(const char* format, ...) {
    va_list arguments, again;
    va_start(arguments, format);
    va_copy(again, arguments);
    const int length = vsnprintf(NULL, 0, format, again);
    va_end(again);
    char* text = length < 0 ? NULL : (char*)malloc((size_t)length + 1);
    if (text) vsprintf(text, format, arguments);
    va_end(arguments);
    return text;
}

/* An aarch64 Linux caller passes variadic arguments in registers, an Apple
 * one on the stack, so the tests cannot call the two above directly there:
 * they call these, which make the variadic calls as the module makes its own. */
EXPORT int fixtureFormatMixed(char* buffer, size_t size, const char* format, const char* text, int number,
                              double real, int character, long long wide, double small) {
    return fixtureFormat(buffer, size, format, text, number, real, character, wide, small);
}

EXPORT int fixtureFormatTwo(char* buffer, size_t size, const char* format, const char* first, const char* second) {
    return fixtureFormat(buffer, size, format, first, second);
}

EXPORT char* fixtureAsprintfOne(const char* format, const char* text) { return fixtureAsprintf(format, text); }

EXPORT void fixtureFree(void* pointer) { free(pointer); }

EXPORT double fixtureExp(double x) { return exp(x); }
EXPORT double fixtureLog(double x) { return log(x); }

/* The module finds its own file this way at entry. */
EXPORT const char* fixtureOwnPath(void) {
    Dl_info info;
    return dladdr((const void*)&fixtureOwnPath, &info) ? info.dli_fname : NULL;
}
EXPORT void* fixtureOwnBase(void) {
    Dl_info info;
    return dladdr((const void*)&fixtureOwnPath, &info) ? info.dli_fbase : NULL;
}
EXPORT const char* fixturePathOf(const void* address) {
    Dl_info info;
    return dladdr(address, &info) ? info.dli_fname : NULL;
}

EXPORT char* fixtureResolve(const char* path) { return realpath(path, NULL); }

EXPORT char* fixtureFileName(const char* path) {
    const char* slash = strrchr(path, '/');
    return strdup(slash ? slash + 1 : path);
}

EXPORT int fixtureYield(void) { return sched_yield(); }

/* With a length known only at run time these become calls to memcpy, memset
 * and, for zeros, ___bzero. */
EXPORT void fixtureCopy(char* to, const char* from, size_t size) { __builtin_memcpy(to, from, size); }
EXPORT void fixtureFill(char* to, int value, size_t size) { __builtin_memset(to, value, size); }
EXPORT void fixtureClear(char* to, size_t size) { __builtin_memset(to, 0, size); }

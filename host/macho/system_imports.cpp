#include "host/macho/system_imports.h"

#include <dlfcn.h>
#include <math.h>
#include <sched.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <array>

#include "host/macho/audio_toolbox.h"
#include "host/macho/core_foundation.h"
#include "host/macho/image_layout.h"
#include "host/macho/image_registry.h"

namespace host::macho {
namespace {

// The stub helper of an image jumps here only if one of its lazy pointers was
// left unbound, which the loader never does.
[[noreturn]] void lazyBindingReached() {
    static const char message[] = "emberdrive Mach-O loader: an unbound lazy symbol was called\n";
    fputs(message, stderr);
    abort();
}

template <class Function>
void* address(Function* function) {
    return reinterpret_cast<void*>(function);
}

#if defined(__aarch64__)
// An Apple arm64 caller passes every variadic argument on the stack, each in
// a slot of 8 bytes (16-byte aligned for 16-byte types), and its va_list is
// the address of the next slot. AAPCS64's va_list also says where the
// register save areas lie; with both offsets at 0 they count as used up, and
// va_arg reads every argument from the stack, by the same slot rules. (Apple's
// long double is a double, glibc's is wider; nothing the module formats is one.)
struct Aapcs64VaList {
    void* stack;
    void* generalTop;
    void* vectorTop;
    int generalOffset;
    int vectorOffset;
};
static_assert(sizeof(va_list) == sizeof(Aapcs64VaList), "glibc's aarch64 va_list is AAPCS64's record");

struct StackArguments {
    va_list list;
    explicit StackArguments(void* appleList) {
        const Aapcs64VaList record{appleList, nullptr, nullptr, 0, 0};
        memcpy(&list, &record, sizeof list);
    }
};

int appleVsnprintf(char* buffer, size_t size, const char* format, void* arguments) {
    return vsnprintf(buffer, size, format, StackArguments(arguments).list);
}

int appleVsprintf(char* buffer, const char* format, void* arguments) {
    return vsprintf(buffer, format, StackArguments(arguments).list);
}

void* const formatSome = address(&appleVsnprintf);
void* const formatAll = address(&appleVsprintf);
#else
void* const formatSome = address(&vsnprintf);
void* const formatAll = address(&vsprintf);
#endif

// Mach-O names as cmake/macos/libSystem.tbd lists them. C++ overloads of the
// C library's names are pinned to the C signature.
const std::array<SystemImport, 16> imports{{
    {"___bzero", address(&bzero)},
    {"_bzero", address(&bzero)},
    {"_realpath$DARWIN_EXTSN", address(&realpath)},
    {"_dladdr", address(&imageDladdr)},
    {"_exp", address(static_cast<double (*)(double)>(&exp))},
    {"_free", address(&free)},
    {"_log", address(static_cast<double (*)(double)>(&log))},
    {"_malloc", address(&malloc)},
    {"_memcpy", address(&memcpy)},
    {"_memset", address(&memset)},
    {"_sched_yield", address(&sched_yield)},
    {"_strdup", address(&strdup)},
    {"_strrchr", address(static_cast<const char* (*)(const char*, int)>(&strrchr))},
    {"_vsnprintf", formatSome},
    {"_vsprintf", formatAll},
    {"dyld_stub_binder", address(&lazyBindingReached)},
}};

}  // namespace

std::span<const SystemImport> systemImports() { return imports; }

namespace {

void* findIn(std::span<const SystemImport> library, std::string_view name) {
    for (const SystemImport& entry : library)
        if (entry.name == name) return entry.address;
    return nullptr;
}

struct ProvidedLibrary {
    std::string_view installName;
    std::span<const SystemImport> (*imports)();
};

const ProvidedLibrary providedLibraries[] = {
    {kSystemLibrary, &systemImports},
    {kCoreFoundationLibrary, &coreFoundationImports},
    {kAudioToolboxLibrary, &audioToolboxImports},
};

}  // namespace

void* findSystemImport(std::string_view name) { return findIn(imports, name); }

void* findImport(std::string_view library, std::string_view name) {
    for (const ProvidedLibrary& provided : providedLibraries)
        if (provided.installName == library) return findIn(provided.imports(), name);
    return nullptr;
}

bool libraryProvided(std::string_view library) {
    for (const ProvidedLibrary& provided : providedLibraries)
        if (provided.installName == library) return true;
    return false;
}

void* findAnyImport(std::string_view name) {
    for (const ProvidedLibrary& provided : providedLibraries)
        if (void* address = findIn(provided.imports(), name)) return address;
    return nullptr;
}

}  // namespace host::macho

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

// Mach-O names as cmake/macos/libSystem.tbd lists them. C++ overloads of the
// C library's names are pinned to the C signature.
const std::array<SystemImport, 15> imports{{
    {"___bzero", address(&bzero)},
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
    {"_vsnprintf", address(&vsnprintf)},
    {"_vsprintf", address(&vsprintf)},
    {"dyld_stub_binder", address(&lazyBindingReached)},
}};

}  // namespace

std::span<const SystemImport> systemImports() { return imports; }

void* findSystemImport(std::string_view name) {
    for (const SystemImport& entry : imports)
        if (entry.name == name) return entry.address;
    return nullptr;
}

}  // namespace host::macho

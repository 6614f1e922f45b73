#pragma once
// The functions of macOS's system library that a loaded image may import,
// each answered by this process's own C library. On x86-64 both platforms
// use the System V calling convention and lay out va_list and Dl_info alike.
// On aarch64 Apple's calling convention differs from Linux's in what the
// imports meet: its va_list is a plain pointer, so the formatting functions
// are reached through shims that hand glibc a va_list of its own kind.

#include <span>
#include <string_view>

namespace host::macho {

struct SystemImport {
    std::string_view name;  // the Mach-O symbol, e.g. "_malloc"
    void* address;
};

// Every import the loader can bind, for the image and for tests.
std::span<const SystemImport> systemImports();

// The address that stands in for `name`, or null when the loader lacks it.
void* findSystemImport(std::string_view name);

}  // namespace host::macho

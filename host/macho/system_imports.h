#pragma once
// The functions of macOS's system library that a loaded image may import,
// each answered by this process's own C library. Both platforms use the
// System V x86-64 calling convention and lay out va_list and Dl_info alike.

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

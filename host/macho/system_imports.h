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

// The libraries an image may link, by install name: the system library and
// the two frameworks an Audio Unit links (host/macho/core_foundation.h,
// host/macho/audio_toolbox.h).
inline constexpr std::string_view kCoreFoundationLibrary =
    "/System/Library/Frameworks/CoreFoundation.framework/Versions/A/CoreFoundation";
inline constexpr std::string_view kAudioToolboxLibrary =
    "/System/Library/Frameworks/AudioToolbox.framework/Versions/A/AudioToolbox";

// What stands in for `name` of the library installed as `library`, or null
// when the loader lacks the library or the symbol: a symbol is found only in
// the library the image was linked against, as two-level binding has it.
void* findImport(std::string_view library, std::string_view name);
// Whether the loader provides the library installed as `library`.
bool libraryProvided(std::string_view library);
// `name` in any library the loader provides (a flat-namespace import).
void* findAnyImport(std::string_view name);

}  // namespace host::macho

#pragma once
// A small CoreFoundation of this process's own, for a loaded Audio Unit and
// for the host that talks to it: strings (also the compiler's constant ones
// in __cfstring), numbers, data, dictionaries and arrays, with
// CoreFoundation's ownership rules. The functions themselves are declared
// with their C names in abi/audiounit.h (and the other array ones below). A
// Mach-O image reaches, through coreFoundationImports(), exactly those its stub
// (cmake/macos/CoreFoundation.tbd) lets it link; the rest serve the host,
// and a unit linked against a wider stub finds them by adding them there.
//
// Only the null (default) allocator and the UTF-8 and ASCII encodings (and
// MacRoman's ASCII half) are provided. Anything else a caller asks for, and
// every misuse CoreFoundation would crash on (a null object, one released
// once too often, an index out of range), ends the process with a message
// naming the function: a unit that leans on more than this is found at once.

#include <span>
#include <string>

#include "abi/audiounit.h"
#include "host/macho/system_imports.h"

extern "C" {

typedef CFArrayObject* CFMutableArrayRef;

// Retains and releases its values as CF objects (CFArrayCallBacks is in
// abi/audiounit.h, with CFArrayCreate).
extern const CFArrayCallBacks kCFTypeArrayCallBacks;
// A new empty array, +1; `capacity` 0 is unlimited, otherwise the most it holds.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity, const CFArrayCallBacks* callBacks);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
CFIndex CFArrayGetCount(CFArrayRef array);
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);  // +0
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
CFIndex CFGetRetainCount(CFTypeRef object);

}  // extern "C"

namespace host::macho {

// CoreFoundation's Mach-O symbols, as cmake/macos/CoreFoundation.tbd lists them.
std::span<const SystemImport> coreFoundationImports();

// Objects made and not yet freed (constant strings are never counted): a
// test compares it before and after to find leaks.
long liveCoreFoundationObjects();

// The text of a string as UTF-8 (for the host's own use); dies on a
// non-string.
std::string stringText(CFStringRef string);

}  // namespace host::macho

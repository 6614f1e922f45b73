#pragma once
// A plug-in binary loaded into this process, whatever its format.

#include <string>

namespace host {

// Destroying a Library unloads the binary; every pointer obtained from it is
// invalid afterwards.
class Library {
public:
    virtual ~Library() = default;
    // The address of the exported function or variable with the plain C name
    // `name` (no platform decoration; a Mach-O loader adds the leading '_'),
    // or null when the binary does not export it.
    virtual void* symbol(const char* name) = 0;
    // The path the binary was loaded from.
    virtual const std::string& path() const = 0;
};

}  // namespace host

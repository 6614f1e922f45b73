#pragma once
// A plug-in binary loaded into this process, whatever its format.

#include <string>

namespace host {

class Library {
public:
    virtual ~Library() = default;
    // The address of the exported function or variable with the plain C name
    // `name` (no platform decoration), or null when the binary does not export it.
    virtual void* symbol(const char* name) = 0;
    // The path the binary was loaded from.
    virtual const std::string& path() const = 0;
};

}  // namespace host

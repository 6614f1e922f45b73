#pragma once
// A module binary loaded with LoadLibraryA, as a Windows host loads it, and
// unloaded with FreeLibrary when the holder goes.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <utility>

namespace windows_test {

// The DLL inside a bundle. The bundle paths come from the build as absolute
// Unix paths with forward slashes, which Wine resolves on its drive Z:.
inline std::string bundleBinary(const std::string& bundle) {
    return bundle + "/Contents/x86_64-win/emberdrive.vst3";
}

// The path the system reports for a loaded module.
inline std::string moduleFileName(HMODULE module) {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    return std::string(path, length);
}

// Whether a module of that path is loaded in this process at all.
inline bool isLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

class LoadedLibrary {
public:
    LoadedLibrary() = default;
    explicit LoadedLibrary(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {}
    ~LoadedLibrary() { free(); }
    LoadedLibrary(LoadedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    LoadedLibrary& operator=(LoadedLibrary&& other) noexcept {
        if (this != &other) {
            free();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    HMODULE handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // The exported function `name` as a pointer of type F, or null.
    template <class F> F function(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle_, name)));
    }

    void free() {
        if (handle_) FreeLibrary(std::exchange(handle_, nullptr));
    }

private:
    HMODULE handle_ = nullptr;
};

}  // namespace windows_test

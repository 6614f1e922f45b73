// dlopen-based loader for Linux (and macOS, where it opens Mach-O natively).

#if !defined(_WIN32)

#include <dlfcn.h>

#include "host/native_library.h"

namespace host {
namespace {

class DlLibrary final : public Library {
public:
    DlLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~DlLibrary() override { dlclose(handle_); }
    DlLibrary(const DlLibrary&) = delete;
    DlLibrary& operator=(const DlLibrary&) = delete;

    void* symbol(const char* name) override { return dlsym(handle_, name); }
    const std::string& path() const override { return path_; }

private:
    void* handle_;
    std::string path_;
};

}  // namespace

std::unique_ptr<Library> openNativeLibrary(const std::string& binaryPath, std::string* error) {
    // RTLD_LOCAL keeps the module's symbols out of the global scope, as hosts
    // load plug-ins; RTLD_NOW reports a missing symbol here rather than later.
    void* handle = dlopen(binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        if (error) *error = "cannot load " + binaryPath + ": " + (reason ? reason : "dlopen failed");
        return nullptr;
    }
    return std::make_unique<DlLibrary>(handle, binaryPath);
}

}  // namespace host

#endif

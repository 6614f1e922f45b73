// LoadLibrary-based loader for Windows (and Wine).

#if defined(_WIN32)

#include <windows.h>

#include "host/native_library.h"

namespace host {
namespace {

// Holds one reference to the loaded module and gives it back in the destructor, so pointers from
// symbol() must not be used after the object is gone. Copying is off because a second destructor
// would release the same handle again.
class WinLibrary final : public Library {
public:
    WinLibrary(HMODULE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~WinLibrary() override { FreeLibrary(handle_); }
    WinLibrary(const WinLibrary&) = delete;
    WinLibrary& operator=(const WinLibrary&) = delete;

    void* symbol(const char* name) override {
        return reinterpret_cast<void*>(GetProcAddress(handle_, name));
    }
    const std::string& path() const override { return path_; }

private:
    HMODULE handle_;
    std::string path_;
};

std::string lastErrorText() {
    // Read first, since the calls below may change the thread's last error.
    const DWORD code = GetLastError();
    char* text = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to a buffer of its own in `text`, hence
    // the cast; LocalFree gives that buffer back.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // System messages usually end in a line break, which would split the one-line error.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace

std::unique_ptr<Library> openNativeLibrary(const std::string& binaryPath, std::string* error) {
    HMODULE handle = LoadLibraryA(binaryPath.c_str());
    if (!handle) {
        if (error) *error = "cannot load " + binaryPath + ": " + lastErrorText();
        return nullptr;
    }
    return std::make_unique<WinLibrary>(handle, binaryPath);
}

}  // namespace host

#endif

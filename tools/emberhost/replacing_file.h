#pragma once
// A file that takes the place of `path` only when it is finished. It is made
// in the same folder, nameless where the system allows (Linux O_TMPFILE),
// else under a hidden temporary name that is removed when the file is
// abandoned or the program is stopped by SIGINT, SIGTERM or SIGHUP. commit()
// renames it over `path` in one step, so `path` is at every moment either
// what it was or the whole new file, and reading `path` while this file is
// written (rendering in place) reads the old contents.

#include <memory>
#include <string>

class ReplacingFile {
public:
    // Null with one line in `error` when the folder takes no new file.
    static std::unique_ptr<ReplacingFile> create(const std::string& path, std::string* error);
    // Abandons the file unless committed: `path` stays as it was.
    ~ReplacingFile();

    // Open for reading and writing, at offset 0; stays owned by this object.
    int descriptor() const { return fd_; }
    // Puts the file in `path`'s place; false with one line in `error`, and
    // `path` untouched, when that fails.
    bool commit(std::string* error);

private:
    ReplacingFile() = default;
    std::string path_, temporary_;  // temporary_ is empty while nameless
    int fd_ = -1;
};

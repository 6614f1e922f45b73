/*
 * Builds a new file beside the target and moves it over the target in one step. create() prefers a
 * nameless file, which vanishes with its last descriptor, and falls back to a hidden named one
 * that signal handlers remove if the process is stopped. The caller writes through the descriptor
 * and then calls commit(); destruction without a commit discards the work.
 */
#include "tools/emberhost/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "a.wav" gives ".", "/a.wav" gives "/" and "out/a.wav" gives "out". The temporary file goes in
// this folder because rename cannot cross file systems.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one named temporary file of the process, for the signal handler.
// Written before the handlers are installed; read by them only.
char pendingName[4096];

void removePendingAndDie(int stopping) {
    if (pendingName[0] != '\0') unlink(pendingName);
    // Raising the signal again under its default action makes the process end by that signal,
    // which is what its parent then sees.
    std::signal(stopping, SIG_DFL);
    std::raise(stopping);
}

void watchSignals() {
    for (const int stopping : {SIGINT, SIGTERM, SIGHUP}) std::signal(stopping, removePendingAndDie);
}

void unwatchSignals() {
    for (const int stopping : {SIGINT, SIGTERM, SIGHUP}) std::signal(stopping, SIG_DFL);
    pendingName[0] = '\0';
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<ReplacingFile> ReplacingFile::create(const std::string& path, std::string* error) {
    std::unique_ptr<ReplacingFile> file(new ReplacingFile);
    file->path_ = path;
    const std::string folder = folderOf(path);
#ifdef O_TMPFILE
    file->fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (file->fd_ >= 0) return file;
#endif
    std::string name = folder + "/." + nameOf(path) + ".XXXXXX";
    // Equal size is refused too, since pendingName also needs room for the ending zero.
    if (name.size() >= sizeof pendingName) {
        *error = path + ": the path is too long";
        return nullptr;
    }
    file->fd_ = mkstemp(name.data());
    if (file->fd_ < 0) {
        *error = systemError(path + ": cannot make a file beside it");
        return nullptr;
    }
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    umask(mask);
    fchmod(file->fd_, 0666 & ~mask);
    file->temporary_ = name;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    watchSignals();
    return file;
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        unwatchSignals();
    }
}

bool ReplacingFile::commit(std::string* error) {
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(fd_) != 0) {
        *error = systemError(path_);
        return false;
    }
    if (temporary_.empty()) {
        // A nameless file gets a hidden name first: rename then replaces the
        // old file in one step, which linking onto an existing name cannot.
        const std::string stem = folderOf(path_) + "/." + nameOf(path_) + ".";
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%06d", std::rand() % 1000000);
            const std::string name = stem + digits;
            // Following the /proc link names the open file itself and not the link. A name already
            // taken leads to another try with new digits; other errors end the commit.
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = name;
            } else if (errno != EEXIST) {
                *error = systemError(path_ + ": cannot name the new file");
                return false;
            }
        }
        if (temporary_.empty()) {
            *error = path_ + ": cannot name the new file";
            return false;
        }
    }
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
        *error = systemError(path_);
        return false;
    }
    // Done after the rename, so that a signal before it still removes the named temporary file.
    if (pendingName[0] != '\0') unwatchSignals();
    // With no name and no descriptor left, the destructor has nothing to undo.
    temporary_.clear();
    close(fd_);
    fd_ = -1;
    return true;
}

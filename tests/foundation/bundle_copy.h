#pragma once
// A private copy of a bundle in a fresh temporary folder, removed at the end
// of the test. A copy is a file the process has not loaded yet, so the
// dynamic loader really loads it (and runs its entry) instead of handing
// back a library already mapped under another path.

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace foundation {

class BundleCopy {
public:
    explicit BundleCopy(const std::string& bundle);

    // The temporary folder and the copied bundle inside it, under the
    // original's name.
    const std::filesystem::path& folder() const { return folder_.path(); }
    const std::filesystem::path& bundle() const { return bundle_; }

private:
    test_support::TempFolder folder_;
    std::filesystem::path bundle_;
};

}  // namespace foundation

/*
 * Creates a randomly named folder under the system's temporary path and deletes it on destruction.
 */
#include "tests/support/temp_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace test_support {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        const fs::path candidate = base / ("emberdrive-test-" + std::to_string(random()));
        // False means the name is already taken, so another is drawn; other errors throw.
        if (fs::create_directory(candidate)) {
            path_ = fs::canonical(candidate);
            return;
        }
    }
}

TempFolder::~TempFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace test_support

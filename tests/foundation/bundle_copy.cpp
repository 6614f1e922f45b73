#include "tests/foundation/bundle_copy.h"

#include <random>

namespace foundation {
namespace fs = std::filesystem;

BundleCopy::BundleCopy(const std::string& bundle) {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        const fs::path candidate = base / ("emberdrive-foundation-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            folder_ = fs::canonical(candidate);
            break;
        }
    }
    bundle_ = folder_ / fs::path(bundle).lexically_normal().filename();
    fs::copy(bundle, bundle_, fs::copy_options::recursive);
}

BundleCopy::~BundleCopy() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace foundation

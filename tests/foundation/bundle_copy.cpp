/*
 * Copies a bundle with everything in it into the temporary folder, which is built first because
 * folder_ is declared before bundle_.
 */
#include "tests/foundation/bundle_copy.h"

namespace foundation {
namespace fs = std::filesystem;

BundleCopy::BundleCopy(const std::string& bundle)
    : bundle_(folder_.path() / fs::path(bundle).lexically_normal().filename()) {
    fs::copy(bundle, bundle_, fs::copy_options::recursive);
}

}  // namespace foundation

#pragma once
// A test fixture with the module under test loaded and entered afresh for
// each test, and its factory.

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "host/factory.h"
#include "host/module.h"
#include "tests/support/bundle_path.h"
#include "tests/support/loaded_module.h"
#include "tests/support/variants.h"

namespace test_support {

// Loads the module at `path` and, unless `entry` is manual, enters it; the
// test fails when it does not load.
inline std::unique_ptr<host::Module> loadModuleOrFail(const std::string& path,
                                                      host::Module::Entry entry = host::Module::Entry::automatic) {
    std::string error;
    std::unique_ptr<host::Module> module = host::Module::load(path, &error, entry);
    EXPECT_TRUE(module) << error;
    return module;
}

class ModuleTest : public ::testing::Test {
protected:
    // The bundle each test loads: the variant under test's, unless a fixture
    // picks a row of the variant table itself.
    virtual std::string bundle() const { return variantUnderTest().bundle(); }

    void SetUp() override {
        std::string error;
        LoadedModule loaded = loadModule(bundle(), &error);
        ASSERT_TRUE(loaded) << error;
        module_ = std::move(loaded.module);
        factory_ = std::move(loaded.factory);
    }
    void TearDown() override {
        factory_.reset();
        module_.reset();
    }

    std::unique_ptr<host::Module> module_;
    host::PluginFactory factory_;
};

}  // namespace test_support

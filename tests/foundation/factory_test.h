#pragma once
// A loaded and entered module with its factory, fresh for each test.

#include <gtest/gtest.h>

#include "host/factory.h"
#include "host/module.h"
#include "tests/foundation/test_module.h"

namespace foundation {

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = loadModule(bundlePath());
        ASSERT_TRUE(module_);
        factory_ = module_->factory();
        ASSERT_TRUE(factory_);
    }
    void TearDown() override {
        factory_.reset();
        module_.reset();
    }

    // The class ID of class `index` as the factory describes it.
    Tuid classId(int32_t index) const {
        PClassInfo info{};
        EXPECT_EQ(factory_.getClassInfo(index, &info), kResultOk);
        Tuid id;
        for (int i = 0; i < 16; ++i) id.bytes[i] = info.cid[i];
        return id;
    }
    Tuid processorClass() const { return classId(0); }
    Tuid controllerClass() const { return classId(1); }

    std::unique_ptr<host::Module> module_;
    host::PluginFactory factory_;
};

}  // namespace foundation

#pragma once
// A loaded and entered module with its factory, fresh for each test, and the
// IDs of its two classes.

#include <cstdint>

#include <gtest/gtest.h>

#include "abi/abi.h"
#include "tests/support/module_test.h"

namespace foundation {

class FactoryTest : public test_support::ModuleTest {
protected:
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
};

}  // namespace foundation

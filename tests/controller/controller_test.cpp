/*
 * Gives each controller test a newly created, initialized edit controller, and supplies the
 * helpers that turn UTF-16 text into UTF-8 and compare a parameter's held value with a plain one.
 */
#include "tests/controller/controller_test.h"

#include <cmath>

#include "host/text.h"
#include "tests/support/variants.h"

namespace controller_test {

void ControllerTest::SetUp() {
    ModuleTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be checked
    // here before factory_ is used.
    if (HasFatalFailure()) return;
    controller_ = createController();
    ASSERT_TRUE(controller_) << "the factory creates no edit controller";
    ASSERT_EQ(controller_.initialize(nullptr), kResultOk);
}

void ControllerTest::TearDown() {
    // Empty when SetUp stopped early or the test itself reset the controller.
    if (controller_) controller_.terminate();
    controller_.reset();
    ModuleTest::TearDown();
}

host::EditController ControllerTest::createController() const {
    return host::EditController(factory_.create<IEditController>(test_support::variantUnderTest().controllerClass));
}

std::string shown(const char16* text) {
    size_t length = 0;
    while (text[length]) ++length;
    return host::utf8(text, length);
}

::testing::AssertionResult holds(const host::EditController& controller, ParamID id, double plain) {
    const double normalized = controller.getParamNormalized(id);
    const double expected = controller.plainParamToNormalized(id, plain);
    // NaN never equals itself, so it needs isnan; other values must match exactly.
    if (std::isnan(expected) ? std::isnan(normalized) : normalized == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "parameter 0x" << std::hex << id << std::dec << " holds plain "
                                         << controller.normalizedParamToPlain(id, normalized) << " (normalized "
                                         << normalized << "), expected plain " << plain << " (normalized "
                                         << expected << ")";
}

}  // namespace controller_test

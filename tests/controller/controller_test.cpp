#include "tests/controller/controller_test.h"

#include <cmath>
#include <cstring>

#include "host/text.h"
#include "vst3/ids.h"

namespace controller_test {

void ControllerTest::SetUp() {
    ModuleTest::SetUp();
    if (HasFatalFailure()) return;
    controller_ = createController();
    ASSERT_TRUE(controller_) << "the factory creates no edit controller";
    ASSERT_EQ(controller_.initialize(nullptr), kResultOk);
}

void ControllerTest::TearDown() {
    if (controller_) controller_.terminate();
    controller_.reset();
    ModuleTest::TearDown();
}

host::EditController ControllerTest::createController() const {
    return host::EditController(factory_.create<IEditController>(dataControllerCID));
}

std::string shown(const char16* text) {
    size_t length = 0;
    while (text[length]) ++length;
    return host::utf8(text, length);
}

::testing::AssertionResult holds(const host::EditController& controller, ParamID id, double plain) {
    const double normalized = controller.getParamNormalized(id);
    const double expected = controller.plainParamToNormalized(id, plain);
    if (std::isnan(expected) ? std::isnan(normalized) : normalized == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "parameter 0x" << std::hex << id << std::dec << " holds plain "
                                         << controller.normalizedParamToPlain(id, normalized) << " (normalized "
                                         << normalized << "), expected plain " << plain << " (normalized "
                                         << expected << ")";
}

std::vector<uint8_t> stateBytes(float gain, float bias) {
    uint32_t words[2];
    std::memcpy(&words[0], &gain, 4);
    std::memcpy(&words[1], &bias, 4);
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    return bytes;
}

}  // namespace controller_test

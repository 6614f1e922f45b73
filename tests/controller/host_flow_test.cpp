// Processor and controller meet only through the host: the processor's
// saved bytes handed to the controller, and the same normalized value sent
// to both. Afterwards both hold the same plain values.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/edit_controller.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "host/processor.h"
#include "host/result.h"
#include "tests/controller/controller_test.h"
#include "tests/support/variants.h"

namespace controller_test {
namespace {

class HostFlow : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        std::string error;
        processor_ = host::Processor::create(factory_, test_support::variantUnderTest().processorClass, &error);
        ASSERT_TRUE(processor_) << error;
    }
    void TearDown() override {
        processor_.reset();
        ControllerTest::TearDown();
    }

    // The processor's saved state; fails the test when it cannot be saved.
    std::vector<uint8_t> savedState() {
        host::MemoryStream stream;
        const tresult result = processor_->component().getState(stream.stream());
        EXPECT_EQ(result, kResultOk) << "the processor's getState answers " << host::resultName(result);
        EXPECT_EQ(stream.bytes().size(), 8u) << "the processor's state is not 8 bytes";
        return stream.bytes();
    }

    static float floatAt(const std::vector<uint8_t>& bytes, size_t offset) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(bytes.at(offset + b)) << (8 * b);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Hands the bytes to the controller and checks that it holds the floats
    // they carry, widened exactly.
    void expectControllerFollows(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(bytes.size(), 8u);
        host::MemoryStream stream(bytes);
        ASSERT_EQ(controller_.setComponentState(stream.stream()), kResultOk);
        EXPECT_TRUE(holds(controller_, kParamGainId, static_cast<double>(floatAt(bytes, 0))));
        EXPECT_TRUE(holds(controller_, kParamBiasId, static_cast<double>(floatAt(bytes, 4))));
    }

    std::unique_ptr<host::Processor> processor_;
};

TEST_F(HostFlow, BothStartFromTheSameDefaults) {
    ASSERT_EQ(processor_->initialize(), kResultOk) << "the processor does not initialize";
    ASSERT_EQ(controller_.setParamNormalized(kParamGainId, 0.7), kResultOk);  // away from the defaults
    const std::vector<uint8_t> bytes = savedState();
    EXPECT_EQ(bytes, stateBytes(1.0f, 0.0f));
    expectControllerFollows(bytes);
    EXPECT_EQ(controller_.getParamNormalized(kParamGainId), 0.09090909090909091);
    EXPECT_EQ(controller_.getParamNormalized(kParamBiasId), 0.5);
}

// A project restored into the processor, saved again, reaches the controller
// with the processor's clamping applied.
TEST_F(HostFlow, ARestoredProjectReachesTheController) {
    ASSERT_EQ(processor_->initialize(), kResultOk) << "the processor does not initialize";
    host::MemoryStream project(stateBytes(20.0f, -3.0f));
    ASSERT_EQ(processor_->component().setState(project.stream()), kResultOk) << "the processor refuses a valid state";
    const std::vector<uint8_t> bytes = savedState();
    EXPECT_EQ(bytes, stateBytes(10.0f, -2.5f));
    expectControllerFollows(bytes);
    EXPECT_TRUE(holds(controller_, kParamGainId, 10.0));
    EXPECT_TRUE(holds(controller_, kParamBiasId, -2.5));
}

// An edit sent to both: the controller through setParamNormalized, the
// processor as a change at the start of a block. The processor keeps the
// controller's plain value narrowed to a float, and its saved bytes then
// make a second controller hold that float.
TEST_F(HostFlow, AnEditSentToBothGivesTheSameValues) {
    ASSERT_EQ(processor_->start(), kResultOk) << "the processor does not start";
    struct Edit {
        ParamID id;
        double normalized;
    };
    for (const Edit& edit : {Edit{kParamGainId, 0.3}, Edit{kParamBiasId, 0.8}})
        ASSERT_EQ(controller_.setParamNormalized(edit.id, edit.normalized), kResultOk);
    host::ParameterChanges changes({{kParamGainId, 0, 0.3}, {kParamBiasId, 0, 0.8}});
    std::vector<float> block(64, 0.0f);
    ASSERT_EQ(processor_->processInPlace(block.data(), static_cast<int32_t>(block.size()), changes.changes()),
              kResultOk) << "the processor does not process";

    const std::vector<uint8_t> bytes = savedState();
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(floatAt(bytes, 0), static_cast<float>(controller_.normalizedParamToPlain(kParamGainId, 0.3)));
    EXPECT_EQ(floatAt(bytes, 4), static_cast<float>(controller_.normalizedParamToPlain(kParamBiasId, 0.8)));

    host::EditController second = createController();
    ASSERT_TRUE(second);
    ASSERT_EQ(second.initialize(nullptr), kResultOk);
    host::MemoryStream stream(bytes);
    ASSERT_EQ(second.setComponentState(stream.stream()), kResultOk);
    EXPECT_TRUE(holds(second, kParamGainId, static_cast<double>(floatAt(bytes, 0))));
    EXPECT_TRUE(holds(second, kParamBiasId, static_cast<double>(floatAt(bytes, 4))));
    EXPECT_EQ(second.terminate(), kResultOk);
}

}  // namespace
}  // namespace controller_test

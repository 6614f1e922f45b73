// The host library's Processor driver against the real processor: the
// calls a host makes, in order, and blocks in place and in separate buffers.

#include "host/parameter_changes.h"

#include <memory>
#include <string>
#include <vector>
#include "host/processor.h"
#include "tests/foundation/factory_test.h"

namespace foundation {
namespace {

class ProcessorHelperTest : public FactoryTest {
protected:
    void SetUp() override {
        FactoryTest::SetUp();
        std::string error;
        processor_ = host::Processor::create(factory_, processorClass(), &error);
        ASSERT_TRUE(processor_) << error;
    }
    void TearDown() override {
        processor_.reset();
        FactoryTest::TearDown();
    }
    std::unique_ptr<host::Processor> processor_;
};

TEST_F(ProcessorHelperTest, StartsProcessesAndStopsLikeAHost) {
    ASSERT_EQ(processor_->start({}), kResultOk);
    // Silence in, silence out: the processor ran (an inactive one would
    // also write zeros, so the input is not silent everywhere below).
    std::vector<float> input(37, 0.0f), output(37, 1.0f);
    EXPECT_EQ(processor_->process(input.data(), output.data(), 37), kResultOk);
    EXPECT_EQ(output, input);
    processor_->stop();
    // A second initialize succeeds only if stop really terminated.
    EXPECT_EQ(processor_->initialize(), kResultOk);
}

TEST_F(ProcessorHelperTest, InPlaceAndSeparateBuffersGiveTheSameSamples) {
    std::vector<float> signal(64);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = 0.05f * static_cast<float>(i % 16) - 0.4f;

    ASSERT_EQ(processor_->start({}), kResultOk);
    std::vector<float> separate(signal.size());
    ASSERT_EQ(processor_->process(signal.data(), separate.data(), 64), kResultOk);
    processor_->stop();

    ASSERT_EQ(processor_->start({}), kResultOk);
    std::vector<float> inPlace = signal;
    ASSERT_EQ(processor_->processInPlace(inPlace.data(), 64), kResultOk);
    EXPECT_EQ(inPlace, separate);
    EXPECT_NE(separate, std::vector<float>(64, 0.0f)) << "the processor produced silence";
}

TEST_F(ProcessorHelperTest, HandsTheChangeListsToTheProcessor) {
    ASSERT_EQ(processor_->start({}), kResultOk);
    host::ParameterChanges changes({{0x686af6ff, 0, 1.0}});
    host::ParameterChanges output;
    std::vector<float> block(16, 0.25f), out(16);
    ASSERT_EQ(processor_->process(block.data(), out.data(), 16, changes.changes(), output.changes()), kResultOk);
    EXPECT_GT(changes.log().count("getParameterCount"), 0u);
    EXPECT_EQ(output.queueCount(), 0u);
}

TEST_F(ProcessorHelperTest, RunSplitsASignalIntoBlocks) {
    std::vector<float> signal(100);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = (i % 7) * 0.1f - 0.3f;
    ASSERT_EQ(processor_->start({}), kResultOk);
    const std::vector<float> whole = processor_->run(signal, 100);
    processor_->stop();
    ASSERT_EQ(processor_->start({}), kResultOk);
    EXPECT_EQ(processor_->run(signal, 13), whole);
}

}  // namespace
}  // namespace foundation

// The Audio Unit's render thread allocates nothing: Render with its input
// pull, scheduled changes and parameter sets, and Reset, counted at the C
// allocator (tests/support/allocator_count.h). The count sees the binding
// built for this host, linked into this program, whose every allocator call
// returns into this program's image; so the loop below allocates nothing of
// its own. A macOS image is mapped by the Mach-O loader, outside any image
// the C library knows, so its calls are not seen there and the test skips.

#include <gtest/gtest.h>

#include <vector>

#include "au_support.h"
#include "tests/support/allocator_count.h"

extern "C" AudioComponentPlugInInterface* emberdriveAudioUnitFactory(const AudioComponentDescription* description);

namespace au_tests {
namespace {

const void* binding() { return reinterpret_cast<const void*>(&emberdriveAudioUnitFactory); }

TEST(AuAllocation, CountSeesTheBindingsCalls) {
    if (componentIsMacos()) GTEST_SKIP() << "the macOS image's calls are not attributed";
    long calls = 0;
    {
        test_support::AllocatorCount count(binding());
        std::unique_ptr<host::AuUnit> unit = openUnit();
        ASSERT_EQ(unit->initialize(), noErr);
        calls = count.calls();
    }
    // The instance record and the buffers Initialize makes.
    EXPECT_GE(calls, 2);
}

// An input callback that hands out a fixed signal without allocating.
OSStatus fixedInput(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                    AudioBufferList* ioData) {
    const auto* signal = static_cast<const std::vector<float>*>(refCon);
    for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
        if (!ioData->mBuffers[b].mData) ioData->mBuffers[b].mData = const_cast<float*>(signal->data());
        else
            for (UInt32 i = 0; i < frames; ++i) static_cast<float*>(ioData->mBuffers[b].mData)[i] = (*signal)[i];
    }
    return noErr;
}

TEST(AuAllocation, NoneOnTheRenderThread) {
    if (componentIsMacos()) GTEST_SKIP() << "the macOS image's calls are not attributed";
    std::unique_ptr<host::AuUnit> unit = openUnit();
    const std::vector<float> signal = processor::noise(4096, 71);
    ASSERT_EQ(unit->set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32(4096)), noErr);
    ASSERT_EQ(unit->set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                        AURenderCallbackStruct{&fixedInput, const_cast<std::vector<float>*>(&signal)}),
              noErr);
    ASSERT_EQ(unit->initialize(), noErr);
    std::vector<std::vector<float>> output(2, std::vector<float>(4096));
    AudioBufferListStereo list{};
    std::vector<AudioUnitParameterEvent> events(64);
    for (int call = 0; call < 64; ++call)
        events[call] = call % 2 ? host::immediateEvent(gainId, UInt32(call), 0.5f + 0.1f * float(call))
                                : host::rampEvent(biasId, -call, 512, 0.0f, -1.0f + 0.03f * float(call));
    AudioTimeStamp timeStamp{};
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    OSStatus worst = noErr;

    test_support::AllocatorCount count(binding());
    for (int call = 0; call < 64; ++call) {
        const UInt32 frames = call % 4 == 0 ? 4096 : UInt32(call + 1);
        const bool own = call % 3 == 0;
        list.mNumberBuffers = 2;
        for (int c = 0; c < 2; ++c) list.mBuffers[c] = {1, frames * 4, own ? nullptr : output[c].data()};
        unit->scheduleParameters(&events[call], 1);
        unit->setParameter(biasId, kAudioUnitScope_Global, 0, 0.01f * float(call), 0);
        AudioUnitRenderActionFlags flags = 0;
        const OSStatus status =
            unit->renderSlice(&flags, &timeStamp, 0, frames, reinterpret_cast<AudioBufferList*>(&list));
        if (status != noErr) worst = status;
        timeStamp.mSampleTime += frames;
        if (call % 16 == 0) unit->reset(kAudioUnitScope_Global, 0);
    }
    EXPECT_EQ(count.calls(), 0);
    EXPECT_EQ(worst, noErr);
}

}  // namespace
}  // namespace au_tests

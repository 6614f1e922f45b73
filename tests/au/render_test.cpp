// Around a render: the host's float environment is kept, render notifies
// hear the slice before and after (and after a failure), LastRenderError
// keeps the first failure until it is read, and the unit's own buffers are
// handed back when the host passes none.

#include <gtest/gtest.h>

#include "au_support.h"
#include "tests/support/float_register.h"

namespace au_tests {
namespace {

// The engine runs with subnormals flushed whatever the host runs with, and
// the host gets its own mode back; the output is the same in every mode.
TEST(AuRenderThread, KeepsTheHostsFloatEnvironment) {
    using namespace test_support;
    std::vector<float> input = processor::noise(4096, 67, 1e-39f);
    for (size_t i = 2048; i < input.size(); ++i) input[i] *= 1e38f;
    std::vector<std::vector<float>> outputs;
    for (const uint64_t host : hostFloatModes()) {
        Started au = start({input}, 48000, 5.0f, 0.2f);
        uint64_t after = 0;
        {
            FloatModeScope scope(host);
            outputs.push_back(render(au, input.size(), 256, {{700, gainId, 9.0f}})[0]);
            after = floatControl();
        }
        EXPECT_EQ(after, host) << "host mode " << host;
    }
    for (size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(processor::bitsEqual(outputs[0], outputs[k]));
}

struct Heard {
    AudioUnitRenderActionFlags flags;
    UInt32 frames;
    Float64 sampleTime;
};

OSStatus record(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32,
                UInt32 frames, AudioBufferList*) {
    static_cast<std::vector<Heard>*>(refCon)->push_back({*flags, frames, timeStamp->mSampleTime});
    return noErr;
}

TEST(AuRenderThread, NotifiesBeforeAndAfterEachSliceAndAfterAFailure) {
    Started au = start({processor::noise(2048, 3), processor::noise(2048, 4)}, 44100);
    std::vector<Heard> heard;
    ASSERT_EQ(au.unit->addRenderNotify(&record, &heard), noErr);
    render(au, 1024, 512);
    constexpr AudioUnitRenderActionFlags pre = kAudioUnitRenderAction_PreRender;
    constexpr AudioUnitRenderActionFlags post = kAudioUnitRenderAction_PostRender;
    ASSERT_EQ(heard.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(heard[k].flags, k % 2 ? post : pre) << k;
        EXPECT_EQ(heard[k].frames, 512u);
        EXPECT_EQ(heard[k].sampleTime, 512.0 * double(k / 2));
    }
    au.source->failWith(-1234);
    OSStatus status = noErr;
    host::renderSlices(*au.unit, 2, {{256}, false, {}}, &status);
    EXPECT_EQ(status, -1234);
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[5].flags, post | kAudioUnitRenderAction_PostRenderError);

    ASSERT_EQ(au.unit->removeRenderNotify(&record, &heard), noErr);
    au.source->failWith(noErr);
    render(au, 512, 512);
    EXPECT_EQ(heard.size(), 6u);
}

TEST(AuRenderThread, LastRenderErrorKeepsTheFirstFailureUntilRead) {
    Started au = start({processor::noise(8192, 3)}, 44100, 1.0f, 0.0f, Input::callback, 512);
    OSStatus status = noErr;
    host::renderSlices(*au.unit, 1, {{1024}, false, {}}, &status);
    EXPECT_EQ(status, kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_TRUE(au.source->pulls().empty()) << "refused before any input was pulled";
    au.source->failWith(-77);
    host::renderSlices(*au.unit, 1, {{512}, false, {}}, &status);
    EXPECT_EQ(status, -77);
    OSStatus last = 1;
    ASSERT_EQ(au.unit->get(kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0, last), noErr);
    EXPECT_EQ(last, kAudioUnitErr_TooManyFramesToProcess);
    ASSERT_EQ(au.unit->get(kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0, last), noErr);
    EXPECT_EQ(last, noErr) << "reading clears it";
}

// Uninitialized, a wrong bus, a buffer list of another shape or a buffer
// too short: refused before anything is pulled.
TEST(AuRenderThread, RefusesBadArgumentsBeforePulling) {
    Started au = start({processor::noise(1024, 3), processor::noise(1024, 4)}, 44100);
    std::vector<float> left(256), right(256);
    AudioTimeStamp timeStamp{};
    struct Case {
        const char* name;
        UInt32 bus, buffers, bytes;
        OSStatus expected;
    };
    const Case cases[] = {
        {"a second bus", 1, 2, 1024, kAudioUnitErr_InvalidElement},
        {"one buffer for two channels", 0, 1, 1024, kAudio_ParamError},
        {"a buffer too short", 0, 2, 1020, kAudio_ParamError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioBufferListStereo list{c.buffers, {{1, c.bytes, left.data()}, {1, c.bytes, right.data()}}};
        EXPECT_EQ(au.unit->renderSlice(nullptr, &timeStamp, c.bus, 256, reinterpret_cast<AudioBufferList*>(&list)),
                  c.expected);
    }
    EXPECT_EQ(au.unit->renderSlice(nullptr, nullptr, 0, 256, nullptr), kAudio_ParamError);
    EXPECT_TRUE(au.source->pulls().empty());
    ASSERT_EQ(au.unit->uninitialize(), noErr);
    AudioBufferListStereo list{2, {{1, 1024, left.data()}, {1, 1024, right.data()}}};
    EXPECT_EQ(au.unit->renderSlice(nullptr, &timeStamp, 0, 256, reinterpret_cast<AudioBufferList*>(&list)),
              kAudioUnitErr_Uninitialized);
    EXPECT_TRUE(au.source->pulls().empty());
}

// With the input side told not to allocate, the unit passes no buffers of
// its own to the callback, reads what the provider put in the list, and
// sounds the same.
TEST(AuRenderThread, ReadsTheProvidersBuffersWhenTheInputAllocatesNone) {
    const std::vector<float> signal = processor::noise(2048, 41);
    Started allocating = start({signal}, 48000, 3.0f, 0.5f);
    const std::vector<float> expected = render(allocating, 2048, 512)[0];

    Started au;
    au.channels = 1;
    au.source = std::make_unique<host::AuSignalSource>(std::vector<std::vector<float>>{signal}, 48000);
    au.unit = openUnit();
    ASSERT_EQ(au.unit->setFormats(1, 1, 48000), noErr);
    ASSERT_EQ(au.unit->set(kAudioUnitProperty_ShouldAllocateBuffer, kAudioUnitScope_Input, 0, UInt32(0)), noErr);
    ASSERT_EQ(au.unit->set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, au.source->callback()), noErr);
    ASSERT_EQ(au.unit->setParameter(gainId, kAudioUnitScope_Global, 0, 3.0f, 0), noErr);
    ASSERT_EQ(au.unit->setParameter(biasId, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);
    ASSERT_EQ(au.unit->initialize(), noErr);
    EXPECT_EQ(au.unit->set(kAudioUnitProperty_ShouldAllocateBuffer, kAudioUnitScope_Input, 0, UInt32(1)),
              kAudioUnitErr_Initialized);
    EXPECT_TRUE(processor::bitsEqual(expected, render(au, 2048, 512)[0]));
    ASSERT_FALSE(au.source->pulls().empty());
    for (const host::AuSignalSource::Pull& pull : au.source->pulls()) EXPECT_TRUE(pull.nullData);
}

}  // namespace
}  // namespace au_tests

// The render thread renders slices with scheduled changes while another
// thread sets parameters, saves and restores ClassInfo and reads values as
// fast as it can: every value read or saved is one that some thread set,
// the output stays finite, and after both stop the last thing done is what
// holds. Its own program, so that it runs under ThreadSanitizer.

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "au_support.h"

namespace au_tests {
namespace {

constexpr int valueCount = 8;
float scheduledGain(int k) { return 1.0f + float(k); }
float scheduledBias(int k) { return -2.0f + 0.25f * float(k); }
float setGain(int m) { return 0.25f + 0.5f * float(m); }
float setBias(int m) { return 2.25f - 0.25f * float(m); }

bool knownGain(float gain) {
    for (int k = 0; k < valueCount; ++k)
        if (gain == scheduledGain(k) || gain == setGain(k)) return true;
    return gain == 1.0f;
}
bool knownBias(float bias) {
    for (int k = 0; k < valueCount; ++k)
        if (bias == scheduledBias(k) || bias == setBias(k)) return true;
    return bias == 0.0f;
}

// The state's two floats from ClassInfo's data.
bool savedValues(host::AuUnit& unit, float* gain, float* bias) {
    CFPropertyListRef state = nullptr;
    if (unit.get(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state) != noErr || !state) return false;
    OwnedString key("data");
    const auto* data = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(state), key.ref));
    const bool read = data && CFDataGetLength(data) == 8 &&
                      test_support::stateFloats({CFDataGetBytePtr(data), CFDataGetBytePtr(data) + 8}, gain, bias);
    CFRelease(state);
    return read;
}

TEST(AuConcurrency, SetUpCallsWhileAudioRunsGiveOnlyValuesSomeoneSet) {
    Started au = start({processor::noise(3000 * 256, 61)}, 48000, 1.0f, 0.0f, Input::callback, 256);
    ASSERT_TRUE(au.unit);
    std::atomic<bool> done{false};
    std::atomic<bool> rendered{true};

    std::thread audio([&] {
        std::vector<float> output(256);
        AudioBufferList list{1, {{1, 256 * 4, output.data()}}};
        AudioTimeStamp timeStamp{};
        for (int b = 0; b < 3000; ++b) {
            const AudioUnitParameterEvent events[] = {
                host::immediateEvent(gainId, UInt32(b % 200), scheduledGain(b % valueCount)),
                host::immediateEvent(biasId, UInt32(b % 200), scheduledBias(b % valueCount))};
            au.unit->scheduleParameters(events, 2);
            list.mBuffers[0] = {1, 256 * 4, output.data()};
            if (au.unit->renderSlice(nullptr, &timeStamp, 0, 256, &list) != noErr) rendered = false;
            for (float s : output)
                if (!std::isfinite(s)) rendered = false;
            timeStamp.mSampleTime += 256;
        }
        done = true;
    });

    int unknown = 0, rounds = 0;
    CFPropertyListRef restored = nullptr;
    ASSERT_EQ(au.unit->get(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, restored), noErr);
    while (!done) {
        const int m = rounds % valueCount;
        au.unit->setParameter(gainId, kAudioUnitScope_Global, 0, setGain(m), 0);
        au.unit->setParameter(biasId, kAudioUnitScope_Global, 0, setBias(m), 0);
        float gain = NAN, bias = NAN;
        if (!savedValues(*au.unit, &gain, &bias) || !knownGain(gain) || !knownBias(bias)) ++unknown;
        au.unit->getParameter(gainId, kAudioUnitScope_Global, 0, &gain);
        au.unit->getParameter(biasId, kAudioUnitScope_Global, 0, &bias);
        if (!knownGain(gain) || !knownBias(bias)) ++unknown;
        if (rounds % 16 == 0) au.unit->set(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, restored);
        ++rounds;
    }
    audio.join();
    CFRelease(restored);
    EXPECT_TRUE(rendered);
    EXPECT_EQ(unknown, 0) << "of " << rounds << " rounds";

    // The last set holds once audio has stopped, in the values and the state.
    ASSERT_EQ(au.unit->setParameter(gainId, kAudioUnitScope_Global, 0, 7.5f, 0), noErr);
    ASSERT_EQ(au.unit->setParameter(biasId, kAudioUnitScope_Global, 0, -0.5f, 0), noErr);
    render(au, 256, 256);
    float gain = 0, bias = 0;
    ASSERT_TRUE(savedValues(*au.unit, &gain, &bias));
    EXPECT_EQ(gain, 7.5f);
    EXPECT_EQ(bias, -0.5f);
}

}  // namespace
}  // namespace au_tests

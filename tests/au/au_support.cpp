/*
 * Picks the Audio Unit under test once, opens units from it and drives them through slices, and
 * turns the same changes into points for the VST3 processor. A test calls start, then render with
 * the Started it got back; automation and startVst3 give the matching run on the other side. Setup
 * problems are recorded as test failures and the helpers still return, except that a component
 * that cannot be loaded ends the program.
 */
#include "au_support.h"

#include <cstdlib>
#include <filesystem>

#include "au/instance.h"
#include "core/product.h"

extern "C" AudioComponentPlugInInterface* emberdriveAudioUnitFactory(const AudioComponentDescription* description);

namespace au_tests {
namespace {

// An empty result selects the linked binding, whether the variable is unset, empty or has no
// component beside its bundle. With /out/x.vst3 the path tried is /out/emberdrive.component.
std::string macosComponent() {
    const char* bundle = std::getenv("EMBERDRIVE_BUNDLE");
    if (!bundle || !*bundle) return {};
    const auto path = std::filesystem::path(bundle).parent_path() / "emberdrive.component";
    return std::filesystem::exists(path) ? path.string() : std::string();
}

std::unique_ptr<host::AuComponent> loadComponent() {
    const std::string bundle = macosComponent();
    if (bundle.empty()) {
        const AudioComponentDescription description{kAudioUnitType_Effect, kAuSubtype, kAuManufacturer, 0, 0};
        return std::make_unique<host::AuComponent>(&emberdriveAudioUnitFactory, description, "Tennor: " EMBERDRIVE_PRODUCT_NAME,
                                                   EMBERDRIVE_AU_VERSION);
    }
    std::string error;
    std::unique_ptr<host::AuComponent> loaded = host::AuComponent::load(bundle, &error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded;
}

}  // namespace

const host::AuComponent& component() {
    static const std::unique_ptr<host::AuComponent> loaded = loadComponent();
    // There is no object to return a reference to; the reason was already reported by
    // loadComponent.
    if (!loaded) std::abort();
    return *loaded;
}

// Looks at the environment and the disk again instead of calling component(), so asking does not
// load anything.
bool componentIsMacos() { return !macosComponent().empty(); }

std::unique_ptr<host::AuUnit> openUnit() {
    OSStatus status = noErr;
    std::unique_ptr<host::AuUnit> unit = host::AuUnit::open(component(), &status);
    EXPECT_TRUE(unit) << "Open returned " << status;
    return unit;
}

Started start(const std::vector<std::vector<float>>& inputs, double sampleRate, float gain, float bias, Input input,
              UInt32 maxFrames) {
    Started started;
    started.channels = uint32_t(inputs.size());
    // On the heap, so the source keeps its address when Started is moved. Started declares it
    // before the unit, so the unit that pulls from it is destroyed first.
    started.source = std::make_unique<host::AuSignalSource>(inputs, sampleRate);
    started.unit = openUnit();
    // Callers must check unit: ASSERT macros cannot be used in a function that returns a value.
    if (!started.unit) return started;
    host::AuUnit& unit = *started.unit;
    EXPECT_EQ(unit.setFormats(started.channels, started.channels, sampleRate), noErr);
    EXPECT_EQ(unit.set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, maxFrames), noErr);
    if (input == Input::callback)
        EXPECT_EQ(unit.set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, started.source->callback()),
                  noErr);
    else
        EXPECT_EQ(unit.set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, started.source->connection()),
                  noErr);
    EXPECT_EQ(unit.setParameter(gainId, kAudioUnitScope_Global, 0, gain, 0), noErr);
    EXPECT_EQ(unit.setParameter(biasId, kAudioUnitScope_Global, 0, bias, 0), noErr);
    EXPECT_EQ(unit.initialize(), noErr);
    return started;
}

std::vector<std::vector<float>> render(Started& started, size_t length, UInt32 slice,
                                       const std::vector<Change>& changes, bool unitBuffers) {
    host::AuRenderPlan plan{host::evenSlices(length, slice), unitBuffers, {}};
    plan.events.resize(plan.slices.size());
    for (const Change& change : changes) {
        // With slices of 256, a change at sample 700 goes to slice 2 at offset 188. A change past
        // the last slice makes at() throw.
        const size_t k = change.sample / slice;
        const UInt32 offset = change.sample - UInt32(k * slice);
        plan.events.at(k).push_back(change.ramp ? host::rampEvent(change.id, SInt32(offset), 4 * slice, 0.5f, change.plain)
                                                : host::immediateEvent(change.id, offset, change.plain));
    }
    OSStatus status = noErr;
    std::vector<std::vector<float>> output = host::renderSlices(*started.unit, started.channels, plan, &status);
    EXPECT_EQ(status, noErr);
    return output;
}

// A ramp becomes a single point at its start carrying its end value, and any ID other than gainId
// is converted as bias.
std::vector<processor::Automation> automation(const std::vector<Change>& changes) {
    std::vector<processor::Automation> points;
    for (const Change& change : changes)
        points.push_back({change.sample, change.id,
                          change.id == gainId ? processor::gainNormalized(change.plain)
                                              : processor::biasNormalized(change.plain)});
    return points;
}

std::unique_ptr<host::Processor> startVst3(double sampleRate, float gain, float bias) {
    return processor::startSettled(sampleRate, processor::gainNormalized(gain), processor::biasNormalized(bias));
}

// The Create call hands over one reference, which the destructor gives back.
OwnedString::OwnedString(const char* text) : ref(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)) {}
OwnedString::~OwnedString() { CFRelease(ref); }

}  // namespace au_tests

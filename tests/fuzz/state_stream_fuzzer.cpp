// libFuzzer target: one state stream, handed to a processor's setState and a
// controller's setComponentState, with the stream's faults chosen by the
// input. Each answer is checked against what the stream holds: exactly 8
// bytes without a NaN load into the processor, at least 8 into the
// controller, clamped to the ranges; every refusal leaves the old values.
//
// Input: the stream's bytes, then (read from the end, as FuzzedDataProvider
// reads numbers) a byte of fault switches, the read limit, the start
// position and the write limit.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/component.h"
#include "host/edit_controller.h"
#include "host/memory_stream.h"
#include "host/processor.h"

namespace fuzz {
namespace {

struct Faults {
    bool seekSet, seekEnd, tell, readShort, writeShort;
    int32_t readLimit, writeLimit;
    int64_t position;
    tresult failure;
};

Faults faultsOf(FuzzedDataProvider& in, size_t length) {
    const uint8_t switches = in.ConsumeIntegral<uint8_t>();
    Faults f{};
    f.seekSet = switches & 1;
    f.seekEnd = switches & 2;
    f.tell = switches & 4;
    f.readShort = switches & 8;
    f.writeShort = switches & 16;
    f.failure = switches & 32 ? kInvalidArgument : kResultFalse;
    f.readLimit = in.ConsumeIntegral<uint8_t>() % (length + 1);
    f.position = in.ConsumeIntegral<uint8_t>() % (length + 1);
    f.writeLimit = in.ConsumeIntegral<uint8_t>() % 8;
    return f;
}

void applyFaults(host::MemoryStream& stream, const Faults& f) {
    stream.faults.seekSet = f.seekSet;
    stream.faults.seekEnd = f.seekEnd;
    stream.faults.tell = f.tell;
    stream.faults.failure = f.failure;
    if (f.readShort) stream.faults.readLimit = f.readLimit;
    stream.setPosition(f.position);
}

// A read refused by a fault, or delivering fewer bytes than the stream has.
bool readFails(const Faults& f, size_t length) {
    return f.seekSet || f.seekEnd || f.tell || (f.readShort && length > 0 && static_cast<size_t>(f.readLimit) < length);
}

std::vector<uint8_t> savedBytes(const host::Component& component) {
    host::MemoryStream stream;
    FUZZ_CHECK(component.getState(stream.stream()) == kResultOk, "getState on a working stream");
    FUZZ_CHECK(stream.bytes().size() == 8, "getState wrote " + std::to_string(stream.bytes().size()) + " bytes");
    return stream.bytes();
}

void checkProcessor(const host::Component& component, const std::vector<uint8_t>& bytes, const Faults& f) {
    const std::vector<uint8_t> before = savedBytes(component);
    host::MemoryStream stream(bytes);
    applyFaults(stream, f);
    const tresult result = component.setState(stream.stream());
    float gain = 0, bias = 0;
    const bool loadable = bytes.size() == 8 && stateFloats(bytes, &gain, &bias) && !std::isnan(gain) &&
                          !std::isnan(bias) && !readFails(f, bytes.size());
    FUZZ_CHECK(result == (loadable ? kResultOk : kResultFalse), "setState answered " + resultName(result));
    const std::vector<uint8_t> after = savedBytes(component);
    if (!loadable) {
        FUZZ_CHECK(after == before, "a refused setState changed the state");
        return;
    }
    float savedGain, savedBias;
    stateFloats(after, &savedGain, &savedBias);
    FUZZ_CHECK(savedGain == clampedGain(gain) && savedBias == clampedBias(bias), "the loaded state is not clamped");
    // What was saved loads again unchanged.
    host::MemoryStream again(after);
    FUZZ_CHECK(component.setState(again.stream()) == kResultOk, "the saved state does not load");
    FUZZ_CHECK(savedBytes(component) == after, "the saved state does not round-trip");

    // A save through a stream that takes fewer than 8 bytes fails and leaves
    // the values.
    if (f.writeShort) {
        host::MemoryStream shortStream;
        shortStream.faults.writeLimit = f.writeLimit;
        FUZZ_CHECK(component.getState(shortStream.stream()) == kResultFalse, "a short write counted as a save");
        FUZZ_CHECK(savedBytes(component) == after, "a short write changed the state");
    }
}

void checkController(const host::EditController& controller, const std::vector<uint8_t>& bytes, const Faults& f) {
    const ParamValue gainBefore = controller.getParamNormalized(gainId);
    const ParamValue biasBefore = controller.getParamNormalized(biasId);
    host::MemoryStream stream(bytes);
    applyFaults(stream, f);
    const tresult result = controller.setComponentState(stream.stream());
    float gain = 0, bias = 0;
    const bool loadable = stateFloats(bytes, &gain, &bias) && !std::isnan(gain) && !std::isnan(bias) &&
                          !readFails(f, bytes.size());
    FUZZ_CHECK(result == (loadable ? kResultOk : kResultFalse), "setComponentState answered " + resultName(result));
    const ParamValue gainAfter = controller.getParamNormalized(gainId);
    const ParamValue biasAfter = controller.getParamNormalized(biasId);
    if (!loadable) {
        FUZZ_CHECK(bitsOf(gainAfter) == bitsOf(gainBefore) && bitsOf(biasAfter) == bitsOf(biasBefore),
                   "a refused setComponentState changed the values");
        return;
    }
    const double gainPlain = std::fmin(std::fmax(static_cast<double>(gain), 0.1), 10.0);
    const double biasPlain = std::fmin(std::fmax(static_cast<double>(bias), -2.5), 2.5);
    FUZZ_CHECK(gainAfter == controller.plainParamToNormalized(gainId, gainPlain), "gain not loaded clamped");
    FUZZ_CHECK(biasAfter == controller.plainParamToNormalized(biasId, biasPlain), "bias not loaded clamped");
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::loadModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t length = size > 4 ? size - 4 : 0;
    const fuzz::Faults faults = fuzz::faultsOf(in, length);
    const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(length);

    std::string error;
    auto processor = host::Processor::create(fuzz::factory(), fuzz::processorClass(), &error);
    FUZZ_CHECK(processor && processor->ok(), error);
    FUZZ_CHECK(processor->initialize() == kResultOk, "initialize");
    fuzz::checkProcessor(processor->component(), bytes, faults);

    host::EditController controller(fuzz::factory().create<IEditController>(fuzz::controllerClass()));
    FUZZ_CHECK(static_cast<bool>(controller), "no controller");
    FUZZ_CHECK(controller.initialize(nullptr) == kResultOk, "controller initialize");
    fuzz::checkController(controller, bytes, faults);
    return 0;
}

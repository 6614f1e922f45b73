// Identifiers and result codes as a Windows host sees them: a host there
// writes the published identifiers as GUID records and reads result codes as
// HRESULTs. The module must answer in exactly those terms.

#include <unknwn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/bundle_path.h"
#include "tests/windows/loaded_library.h"
#include "abi/abi.h"

namespace {

using windows_test::LoadedLibrary;

// Compiled against the same header as the module, so that a wrong value
// there shows up here before any call.
static_assert(kResultOk == S_OK && kResultTrue == S_OK);
static_assert(kResultFalse == S_FALSE);
static_assert(kInvalidArgument == E_INVALIDARG);
static_assert(kNotImplemented == E_NOTIMPL);
static_assert(kOutOfMemory == E_OUTOFMEMORY);
static_assert(kNoInterface == E_NOINTERFACE);

struct Words {
    uint32_t w1, w2, w3, w4;
};

// A published identifier the way Windows declares it: a GUID record, whose
// first three fields the compiler stores little-endian.
GUID guidOf(Words id) {
    GUID g{};
    g.Data1 = id.w1;
    g.Data2 = static_cast<uint16_t>(id.w2 >> 16);
    g.Data3 = static_cast<uint16_t>(id.w2 & 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        g.Data4[i] = static_cast<uint8_t>(id.w3 >> (24 - 8 * i));
        g.Data4[4 + i] = static_cast<uint8_t>(id.w4 >> (24 - 8 * i));
    }
    return g;
}

// The same identifier in the byte order of Linux and macOS, which a Windows
// module must not accept.
Tuid bigEndianOf(Words id) {
    Tuid t{};
    const uint32_t words[4] = {id.w1, id.w2, id.w3, id.w4};
    for (int i = 0; i < 16; ++i) t.bytes[i] = static_cast<unsigned char>(words[i / 4] >> (24 - 8 * (i % 4)));
    return t;
}

const unsigned char* bytesOf(const GUID& g) { return reinterpret_cast<const unsigned char*>(&g); }

constexpr Words unknownWords{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
constexpr Words factoryWords{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
constexpr Words factory3Words{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
constexpr Words componentWords{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
constexpr Words processorWords{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
constexpr Words contextRequirementsWords{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};
constexpr Words controllerWords{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
constexpr Words midiMappingWords{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
constexpr Words streamWords{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

TEST(ComLayout, GuidRecordsHaveTheByteOrderOfTheVst3Sheet) {
    const unsigned char component[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                         0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
    const GUID g = guidOf(componentWords);
    EXPECT_EQ(std::memcmp(bytesOf(g), component, 16), 0);
    // FUnknown is COM's own IUnknown, as the system's import library defines it.
    const GUID unknown = guidOf(unknownWords);
    EXPECT_EQ(std::memcmp(&unknown, &IID_IUnknown, 16), 0);
}

class ComModule : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string bundle = test_support::bundlePath();
        library_ = LoadedLibrary(windows_test::bundleBinary(bundle));
        ASSERT_TRUE(library_) << "LoadLibraryA failed for " << windows_test::bundleBinary(bundle)
                              << ", error " << GetLastError();
        auto getPluginFactory = library_.function<IPluginFactory3* (*)()>("GetPluginFactory");
        ASSERT_NE(getPluginFactory, nullptr);
        factory_ = getPluginFactory();
        ASSERT_NE(factory_, nullptr);
        PClassInfo info{};
        ASSERT_EQ(factory_->vtbl->getClassInfo(factory_, 0, &info), S_OK);
        std::memcpy(processorCid_, info.cid, 16);
        ASSERT_EQ(factory_->vtbl->getClassInfo(factory_, 1, &info), S_OK);
        std::memcpy(controllerCid_, info.cid, 16);
    }

    // Creates an object of `cid` for `iid`; the result code, and the object
    // in *object (released by the test).
    tresult create(const unsigned char* cid, const unsigned char* iid, void** object) {
        *object = nullptr;
        return factory_->vtbl->createInstance(factory_, reinterpret_cast<FIDString>(cid),
                                              reinterpret_cast<FIDString>(iid), object);
    }

    LoadedLibrary library_;
    IPluginFactory3* factory_ = nullptr;
    unsigned char processorCid_[16]{};
    unsigned char controllerCid_[16]{};
};

// Which identifiers each object answers, asked in both byte orders.
struct QueryCase {
    const char* name;
    Words id;
    bool processorAnswers;
    bool controllerAnswers;
};

const QueryCase queryCases[] = {
    {"FUnknown", unknownWords, true, true},
    {"IComponent", componentWords, true, false},
    {"IAudioProcessor", processorWords, true, false},
    {"IProcessContextRequirements", contextRequirementsWords, true, false},
    {"IEditController", controllerWords, false, true},
    {"IMidiMapping", midiMappingWords, false, true},
    {"IBStream", streamWords, false, false},
    {"IPluginFactory", factoryWords, false, false},
};

TEST_F(ComModule, ObjectsAnswerGuidsAndRefuseTheOtherByteOrderWithENoInterface) {
    FUnknown* processor = nullptr;
    FUnknown* controller = nullptr;
    const GUID unknown = guidOf(unknownWords);
    ASSERT_EQ(create(processorCid_, bytesOf(unknown), reinterpret_cast<void**>(&processor)), S_OK);
    ASSERT_EQ(create(controllerCid_, bytesOf(unknown), reinterpret_cast<void**>(&controller)), S_OK);

    for (const QueryCase& row : queryCases) {
        const GUID guid = guidOf(row.id);
        const Tuid other = bigEndianOf(row.id);
        for (auto [object, answers] : {std::pair{processor, row.processorAnswers},
                                       std::pair{controller, row.controllerAnswers}}) {
            SCOPED_TRACE(std::string(row.name) + (object == processor ? " on the processor" : " on the controller"));
            void* answer = reinterpret_cast<void*>(1);
            const tresult result = object->vtbl->queryInterface(object, bytesOf(guid), &answer);
            if (answers) {
                EXPECT_EQ(result, S_OK);
                ASSERT_NE(answer, nullptr);
                static_cast<FUnknown*>(answer)->vtbl->release(static_cast<FUnknown*>(answer));
            } else {
                EXPECT_EQ(static_cast<uint32_t>(result), 0x80004002u);
                EXPECT_EQ(answer, nullptr);
            }
            // FUnknown's bytes are the same in both orders only in its zero words.
            if (std::memcmp(other.bytes, bytesOf(guid), 16) == 0) continue;
            answer = reinterpret_cast<void*>(1);
            EXPECT_EQ(static_cast<uint32_t>(object->vtbl->queryInterface(object, other.bytes, &answer)),
                      0x80004002u);
            EXPECT_EQ(answer, nullptr);
        }
    }
    EXPECT_EQ(processor->vtbl->release(processor), 0u);
    EXPECT_EQ(controller->vtbl->release(controller), 0u);
}

TEST_F(ComModule, AudioProcessorIsOnePointerPastTheComponent) {
    IComponent* component = nullptr;
    const GUID componentGuid = guidOf(componentWords);
    ASSERT_EQ(create(processorCid_, bytesOf(componentGuid), reinterpret_cast<void**>(&component)), S_OK);
    const GUID processorGuid = guidOf(processorWords);
    void* processor = nullptr;
    ASSERT_EQ(component->vtbl->queryInterface(component, bytesOf(processorGuid), &processor), S_OK);
    EXPECT_EQ(static_cast<char*>(processor), reinterpret_cast<char*>(component) + sizeof(void*));
    EXPECT_EQ(static_cast<IAudioProcessor*>(processor)->vtbl->release(static_cast<IAudioProcessor*>(processor)), 1u);
    EXPECT_EQ(component->vtbl->release(component), 0u);
}

// Every failure code that leaves the module, seen as the HRESULT a Windows
// host tests with FAILED() and compares with the system's constants.
TEST_F(ComModule, FailuresAreHresults) {
    const GUID factoryGuid = guidOf(factoryWords);
    const GUID factory3Guid = guidOf(factory3Words);
    const GUID componentGuid = guidOf(componentWords);
    const GUID controllerGuid = guidOf(controllerWords);
    const Tuid componentBigEndian = bigEndianOf(componentWords);

    void* answer = nullptr;
    EXPECT_EQ(factory_->vtbl->queryInterface(factory_, bytesOf(factory3Guid), &answer), S_OK);
    EXPECT_EQ(answer, factory_);
    EXPECT_EQ(factory_->vtbl->queryInterface(factory_, bigEndianOf(factoryWords).bytes, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);

    PClassInfo info{};
    EXPECT_EQ(factory_->vtbl->getClassInfo(factory_, 2, &info), E_INVALIDARG);
    EXPECT_EQ(factory_->vtbl->getClassInfo(factory_, -1, &info), E_INVALIDARG);
    EXPECT_EQ(factory_->vtbl->setHostContext(factory_, nullptr), E_NOTIMPL);

    // Creation: the class IDs are stored in the same layout as the interface IDs.
    EXPECT_EQ(create(processorCid_, componentBigEndian.bytes, &answer), E_NOINTERFACE);
    EXPECT_EQ(create(processorCid_, bytesOf(controllerGuid), &answer), E_NOINTERFACE);
    EXPECT_EQ(create(bytesOf(factoryGuid), bytesOf(componentGuid), &answer), E_NOINTERFACE);

    IComponent* component = nullptr;
    ASSERT_EQ(create(processorCid_, bytesOf(componentGuid), reinterpret_cast<void**>(&component)), S_OK);
    BusInfo bus{};
    EXPECT_EQ(component->vtbl->getBusInfo(component, kAudio, kInput, 1, &bus), E_INVALIDARG);
    EXPECT_EQ(component->vtbl->setIoMode(component, 0), E_NOTIMPL);
    unsigned char controllerCid[16] = {};
    EXPECT_EQ(component->vtbl->getControllerClassId(component, controllerCid), S_OK);
    EXPECT_EQ(std::memcmp(controllerCid, controllerCid_, 16), 0);

    void* processorAnswer = nullptr;
    const GUID processorGuid = guidOf(processorWords);
    ASSERT_EQ(component->vtbl->queryInterface(component, bytesOf(processorGuid), &processorAnswer), S_OK);
    auto* processor = static_cast<IAudioProcessor*>(processorAnswer);
    SpeakerArrangement stereo = kSpeakerStereo;
    EXPECT_EQ(processor->vtbl->setBusArrangements(processor, &stereo, 1, &stereo, 1), S_FALSE);
    processor->vtbl->release(processor);
    EXPECT_EQ(component->vtbl->release(component), 0u);
}

}  // namespace

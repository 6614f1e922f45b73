// What the host's generic editor asks: the parameter list, the mappings,
// setting values, and the refusals that must leave the host's memory alone.

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "host/midi_mapping.h"
#include "tests/controller/case_name.h"
#include "tests/controller/controller_test.h"

namespace controller_test {
namespace {

using Parameters = ControllerTest;

// Checks the controller's parameter calls mostly as tables: a row struct holds the input and the
// expected answer, a parameterized fixture receives it, and one test body runs per row. Gain
// covers 0.1 to 10 and bias -2.5 to 2.5; the conversion calls extend those lines past their ends,
// while setting a value stops at them. Where a refusal must change nothing, the test first gives
// the output memory or both parameters a recognizable content and compares it afterwards.
std::string parameterName(ParamID id) { return id == kParamGainId ? "Gain" : "Bias"; }

// Names rows by their parameter and their first value.
template <class Row, double Row::*value>
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    // GoogleTest needs unique names within a suite, and Gain and Bias share inputs such as 0.5,
    // hence the prefix. The comma between the template arguments is why the macro calls below wrap
    // this function in parentheses.
    return parameterName(info.param.id) + "_" + caseName(info.param.*value);
}

TEST_F(Parameters, CountIsTwo) { EXPECT_EQ(controller_.getParameterCount(), 2); }

struct InfoRow {
    int32_t index;
    ParamID id;
    const char16* title;
    double defaultNormalized;
};

class ParameterInfoRecords : public ControllerTest, public ::testing::WithParamInterface<InfoRow> {};

// Every field, and every unit of the three text fields: zeros behind the text.
TEST_P(ParameterInfoRecords, FillTheWholeRecord) {
    const InfoRow& row = GetParam();
    ParameterInfo info;
    // With 0x5A in every byte, a field the call leaves unwritten shows up as a wrong value instead
    // of a lucky zero.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(controller_.getParameterInfo(row.index, &info), kResultOk);
    EXPECT_EQ(info.id, row.id);
    const std::u16string title(row.title);
    // For "Gain", units 0 to 3 are the letters and units 4 to 127 must be zero, so a lone
    // terminator is not enough.
    for (size_t i = 0; i < 128; ++i) {
        const char16 expected = i < title.size() ? title[i] : 0;
        EXPECT_EQ(info.title[i], expected) << "title unit " << i;
        EXPECT_EQ(info.shortTitle[i], expected) << "shortTitle unit " << i;
        EXPECT_EQ(info.units[i], 0) << "units unit " << i;
    }
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.defaultNormalizedValue, row.defaultNormalized);
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_EQ(info.flags, kCanAutomate);
    // The default shown to the host is the one initialize sets.
    EXPECT_EQ(controller_.getParamNormalized(row.id), row.defaultNormalized);
}

INSTANTIATE_TEST_SUITE_P(Both, ParameterInfoRecords,
                         ::testing::Values(InfoRow{0, kParamGainId, u"Gain", 0.09090909090909091},
                                           InfoRow{1, kParamBiasId, u"Bias", 0.5}),
                         [](const ::testing::TestParamInfo<InfoRow>& info) { return parameterName(info.param.id); });

class RefusedIndex : public ControllerTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RefusedIndex, LeavesTheRecordByteForByte) {
    ParameterInfo info;
    std::memset(&info, 0x5A, sizeof info);
    ParameterInfo before;
    // Copying bytes instead of assigning the struct carries over any padding as well, which the
    // memcmp below relies on.
    std::memcpy(&before, &info, sizeof info);
    EXPECT_EQ(controller_.getParameterInfo(GetParam(), &info), kResultFalse);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    // A bad index wins over a null record: the answer is kResultFalse here, while a valid index
    // with a null record gives kInvalidArgument.
    EXPECT_EQ(controller_.getParameterInfo(GetParam(), nullptr), kResultFalse);
}

// 2 is the first index past the end; the negative and extreme ones catch a range check that tests
// one side only.
INSTANTIATE_TEST_SUITE_P(Indices, RefusedIndex, ::testing::Values(2, 3, -1, -2, 1000, INT32_MAX, INT32_MIN),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return caseName(std::to_string(info.param)); });

TEST_F(Parameters, NoRecordForAValidIndexIsAnInvalidArgument) {
    EXPECT_EQ(controller_.getParameterInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(controller_.getParameterInfo(1, nullptr), kInvalidArgument);
}

// The mappings, both directions, without clamping.
struct MappingRow {
    ParamID id;
    double normalized;
    double plain;
};

class Mapping : public ControllerTest, public ::testing::WithParamInterface<MappingRow> {};

TEST_P(Mapping, NormalizedToPlain) {
    // There is no tolerance, so reordering the arithmetic of the mapping can fail a row by its
    // last bit.
    EXPECT_EQ(controller_.normalizedParamToPlain(GetParam().id, GetParam().normalized), GetParam().plain);
}

// Gain is 0.1 + n * 9.9, so 0.5 gives 5.05. Bias is -2.5 + n * 5, so 2.0 gives 7.5 and -1.0 gives
// -7.5, both outside the range.
INSTANTIATE_TEST_SUITE_P(Rows, Mapping, ::testing::Values(
    MappingRow{kParamGainId, 0.0, 0.1}, MappingRow{kParamGainId, 1.0, 10.0},
    MappingRow{kParamGainId, 0.5, 5.05}, MappingRow{kParamGainId, 0.09090909090909091, 1.0},
    MappingRow{kParamBiasId, 0.0, -2.5}, MappingRow{kParamBiasId, 0.5, 0.0},
    MappingRow{kParamBiasId, 1.0, 2.5}, MappingRow{kParamBiasId, 0.25, -1.25},
    MappingRow{kParamBiasId, 2.0, 7.5}, MappingRow{kParamBiasId, -1.0, -7.5}),
    (rowName<MappingRow, &MappingRow::normalized>));

struct PlainRow {
    ParamID id;
    double plain;
    double normalized;
};

class InverseMapping : public ControllerTest, public ::testing::WithParamInterface<PlainRow> {};

TEST_P(InverseMapping, PlainToNormalized) {
    EXPECT_EQ(controller_.plainParamToNormalized(GetParam().id, GetParam().plain), GetParam().normalized);
}

// Gain 20.0 gives 19.9 / 9.9, about 2.01, and bias 5.0 gives (5.0 + 2.5) / 5 = 1.5; results above
// 1 and below 0 are expected.
INSTANTIATE_TEST_SUITE_P(Rows, InverseMapping, ::testing::Values(
    PlainRow{kParamGainId, 1.0, 0.09090909090909091}, PlainRow{kParamGainId, 20.0, (20.0 - 0.1) / 9.9},
    PlainRow{kParamGainId, 0.1, 0.0}, PlainRow{kParamBiasId, 0.0, 0.5}, PlainRow{kParamBiasId, -2.5, 0.0},
    PlainRow{kParamBiasId, 5.0, 1.5}, PlainRow{kParamBiasId, -5.0, -0.5}),
    (rowName<PlainRow, &PlainRow::plain>));

// setParamNormalized maps, then clamps to the range; a NaN is stored as is.
struct SetRow {
    ParamID id;
    double normalized;
    double heldPlain;
};

class SetNormalized : public ControllerTest, public ::testing::WithParamInterface<SetRow> {};

TEST_P(SetNormalized, StoresTheAdjustedPlainValue) {
    const SetRow& row = GetParam();
    const ParamID other = row.id == kParamGainId ? kParamBiasId : kParamGainId;
    // The parameter that is not being set is watched as well, so a write that reaches the wrong
    // one is caught.
    const double otherBefore = controller_.getParamNormalized(other);
    ASSERT_EQ(controller_.setParamNormalized(row.id, row.normalized), kResultOk);
    // A plain == would fail on the NaN row, as a NaN equals nothing, itself included.
    EXPECT_TRUE(holds(controller_, row.id, row.heldPlain));
    EXPECT_EQ(controller_.getParamNormalized(other), otherBefore);
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Gain 1.5 maps to 14.95 and is held as 10.0; bias -0.5 maps to -5.0 and is held as -2.5. Bias
// 1e300 is still finite after the mapping, unlike the infinities.
INSTANTIATE_TEST_SUITE_P(Rows, SetNormalized, ::testing::Values(
    SetRow{kParamGainId, 1.5, 10.0}, SetRow{kParamBiasId, -0.5, -2.5},
    SetRow{kParamGainId, 0.0, 0.1}, SetRow{kParamGainId, 1.0, 10.0},
    SetRow{kParamGainId, 0.5, 5.05}, SetRow{kParamBiasId, 0.25, -1.25},
    SetRow{kParamGainId, inf, 10.0}, SetRow{kParamGainId, -inf, 0.1},
    SetRow{kParamBiasId, 1e300, 2.5}, SetRow{kParamBiasId, nan, nan}),
    (rowName<SetRow, &SetRow::normalized>));

TEST_F(Parameters, SetNormalizedClampsToExactlyTheBounds) {
    ASSERT_EQ(controller_.setParamNormalized(kParamGainId, 1.5), kResultOk);
    // The held 10.0 must come back as exactly 1.0, not as a neighbouring double.
    EXPECT_EQ(controller_.getParamNormalized(kParamGainId), 1.0);
    ASSERT_EQ(controller_.setParamNormalized(kParamBiasId, -0.5), kResultOk);
    EXPECT_EQ(controller_.getParamNormalized(kParamBiasId), 0.0);
}

TEST_F(Parameters, SetNormalizedOfANaNKeepsTheNaN) {
    ASSERT_EQ(controller_.setParamNormalized(kParamBiasId, nan), kResultOk);
    EXPECT_TRUE(std::isnan(controller_.getParamNormalized(kParamBiasId)));
    EXPECT_EQ(controller_.getParamNormalized(kParamGainId), 0.09090909090909091);
}

class UnknownId : public ControllerTest, public ::testing::WithParamInterface<ParamID> {};

TEST_P(UnknownId, IsRefusedAndChangesNothing) {
    // 0.25 and 0.75 differ from the defaults and from the 0.5 sent below, so a stray write to
    // either parameter, or a reset, would show.
    ASSERT_EQ(controller_.setParamNormalized(kParamGainId, 0.25), kResultOk);
    ASSERT_EQ(controller_.setParamNormalized(kParamBiasId, 0.75), kResultOk);
    // The values are read back rather than assumed to be 0.25 and 0.75, so rounding on the way
    // through the plain value does not matter here.
    const double gain = controller_.getParamNormalized(kParamGainId);
    const double bias = controller_.getParamNormalized(kParamBiasId);
    EXPECT_EQ(controller_.setParamNormalized(GetParam(), 0.5), kResultFalse);
    EXPECT_EQ(controller_.getParamNormalized(kParamGainId), gain);
    EXPECT_EQ(controller_.getParamNormalized(kParamBiasId), bias);
}

// The value answers cannot refuse; for an ID of neither parameter they
// answer 0.
TEST_P(UnknownId, ValueAnswersAreZero) {
    EXPECT_EQ(controller_.getParamNormalized(GetParam()), 0.0);
    EXPECT_EQ(controller_.normalizedParamToPlain(GetParam(), 0.5), 0.0);
    // 5.0 would give 1.5 as bias and about 0.495 as gain, so an ID mistaken for either parameter
    // shows here.
    EXPECT_EQ(controller_.plainParamToNormalized(GetParam(), 5.0), 0.0);
}

// The ID is the only thing that tells the test names apart, so kUnknownIds must not hold one
// twice.
INSTANTIATE_TEST_SUITE_P(Ids, UnknownId, ::testing::ValuesIn(kUnknownIds),
                         [](const ::testing::TestParamInfo<ParamID>& info) { return "id_" + std::to_string(info.param); });

TEST_F(Parameters, NoEditorView) {
    for (const char* name : {"editor", "", "anything"}) EXPECT_EQ(controller_.createView(name), nullptr) << name;
    EXPECT_EQ(controller_.createView(nullptr), nullptr);
}

// No MIDI controller is assigned, and the host's ParamID is never written.
TEST_F(Parameters, NoMidiControllerAssignment) {
    // The interface has to be offered although it assigns nothing; the ASSERT below ends the test
    // before a call through an empty handle.
    host::MidiMapping mapping(controller_.query<IMidiMapping>());
    ASSERT_TRUE(mapping);
    struct Query {
        int32_t bus;
        int16_t channel;
        int16_t controller;
    };
    // Ordinary channels and controllers are mixed with negative and very large ones, since the
    // answer must not depend on the arguments.
    for (const Query& q : {Query{0, 0, 0}, Query{0, 0, 7}, Query{0, 15, 127}, Query{1, 0, 1}, Query{-1, -1, -1},
                           Query{0, 0, 128}, Query{INT32_MAX, INT16_MAX, INT16_MAX}}) {
        // Set anew for each query, so a write is noticed at the query that caused it.
        ParamID id = 0xDEADBEEF;
        EXPECT_EQ(mapping.getMidiControllerAssignment(q.bus, q.channel, q.controller, &id), kInvalidArgument);
        EXPECT_EQ(id, 0xDEADBEEFu);
    }
    EXPECT_EQ(mapping.getMidiControllerAssignment(0, 0, 7, nullptr), kInvalidArgument);
}

}  // namespace
}  // namespace controller_test

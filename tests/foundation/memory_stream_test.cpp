// The host's memory stream: the reads, writes and seeks a module's state
// code relies on, and the faults tests switch on.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/memory_stream.h"
#include "host/ref.h"

namespace foundation {
namespace {

// The stream is driven the way a module drives it, through the IBStream function table, and
// inspected through its own methods. The helpers forward to that table and return its result
// unchanged. Setup such as setPosition and the faults goes straight to the object, so it does not
// depend on the seek being tested. SeekTest and FaultTest add rows of parameters to this fixture,
// and the other tests cover short transfers, growth, the call log and references.
class MemoryStreamTest : public ::testing::Test {
protected:
    // Each byte is its position plus one, so a byte that was read tells where it came from: 4 was
    // at position 3.
    MemoryStreamTest() : stream_({1, 2, 3, 4, 5, 6, 7, 8}) {}

    tresult read(int32_t count, std::vector<uint8_t>* bytes, int32_t* done) {
        // 0xEE is not among the stream's starting bytes, so places a short read did not fill stay
        // recognizable. A negative count is raised to 0 for the buffer only, because the cast
        // would otherwise make it a huge size; the stream still gets the original count.
        bytes->assign(static_cast<size_t>(std::max(count, 0)), 0xEE);
        return stream()->vtbl->read(stream(), bytes->data(), count, done);
    }
    tresult write(std::vector<uint8_t> bytes, int32_t* done) {
        return stream()->vtbl->write(stream(), bytes.data(), static_cast<int32_t>(bytes.size()), done);
    }
    // Without a result argument the stream is handed a null pointer, and RecordsTheCallsInOrder
    // uses it that way.
    tresult seek(int64_t position, int32_t mode, int64_t* result = nullptr) {
        return stream()->vtbl->seek(stream(), position, mode, result);
    }
    tresult tell(int64_t* position) { return stream()->vtbl->tell(stream(), position); }
    IBStream* stream() { return stream_.stream(); }

    host::MemoryStream stream_;
};

// The start is set directly and the offset goes to seek. In a refused row the expected position
// equals the start.
struct SeekCase {
    const char* name;
    int64_t start;
    int64_t offset;
    int32_t mode;
    tresult result;
    int64_t position;  // after the call
};

void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.name; }

// The stream has 8 bytes, so EndBack lands on 8 - 2 = 6 and CurBack on 6 - 4 = 2. A target past
// the end is accepted and kept, as with 20, while one below 0 is refused.
const SeekCase seekCases[] = {
    {"SetToStart", 5, 0, kIBSeekSet, kResultOk, 0},
    {"SetInside", 0, 3, kIBSeekSet, kResultOk, 3},
    {"SetPastEnd", 0, 20, kIBSeekSet, kResultOk, 20},
    {"SetNegative", 4, -1, kIBSeekSet, kInvalidArgument, 4},
    {"CurForward", 2, 3, kIBSeekCur, kResultOk, 5},
    {"CurBack", 6, -4, kIBSeekCur, kResultOk, 2},
    {"CurBeforeStart", 2, -3, kIBSeekCur, kInvalidArgument, 2},
    {"EndExactly", 0, 0, kIBSeekEnd, kResultOk, 8},
    {"EndBack", 0, -2, kIBSeekEnd, kResultOk, 6},
    {"UnknownMode", 1, 0, 3, kInvalidArgument, 1},
};

class SeekTest : public MemoryStreamTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, MovesByModeOrRefusesAndStays) {
    const SeekCase& c = GetParam();
    stream_.setPosition(c.start);
    // No seek can report -99, so finding it afterwards proves that a refused seek left the result
    // alone.
    int64_t reported = -99;
    EXPECT_EQ(seek(c.offset, c.mode, &reported), c.result);
    EXPECT_EQ(stream_.position(), c.position);
    EXPECT_EQ(reported, c.result == kResultOk ? c.position : -99);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeekTest, ::testing::ValuesIn(seekCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryStreamTest, ReadsDeliverWhatIsLeftAndAdvance) {
    std::vector<uint8_t> bytes;
    int32_t done = -1;
    stream_.setPosition(5);
    EXPECT_EQ(read(8, &bytes, &done), kResultOk);
    // Only three of the eight requested bytes remain from position 5, and the call still succeeds.
    EXPECT_EQ(done, 3);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3), (std::vector<uint8_t>{6, 7, 8}));
    EXPECT_EQ(bytes[3], 0xEE) << "a short read wrote past what it delivered";
    EXPECT_EQ(stream_.position(), 8);
    // At the end a read succeeds with a count of 0, so a reader must look at the count, not the
    // result, to notice the end.
    EXPECT_EQ(read(4, &bytes, &done), kResultOk);
    EXPECT_EQ(done, 0);
}

TEST_F(MemoryStreamTest, ReadLimitMakesEveryReadShort) {
    stream_.faults.readLimit = 3;
    std::vector<uint8_t> bytes;
    int32_t done = 0;
    EXPECT_EQ(read(8, &bytes, &done), kResultOk);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(read(8, &bytes, &done), kResultOk);
    EXPECT_EQ(done, 3);
    // The second read goes on from position 3, where the byte is 4; the limit shortens a read
    // without losing data.
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(stream_.position(), 6);
}

TEST_F(MemoryStreamTest, WritesOverwriteExtendAndFillGapsWithZeros) {
    int32_t done = 0;
    stream_.setPosition(6);
    // From position 6 the first two bytes replace 7 and 8 and the third extends the stream to 9
    // bytes.
    EXPECT_EQ(write({9, 9, 9}, &done), kResultOk);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(stream_.bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 9, 9, 9}));
    stream_.setPosition(11);
    // The stream has 9 bytes and the position is 11, so indices 9 and 10 become zeros and the 7
    // lands at index 11.
    EXPECT_EQ(write({7}, &done), kResultOk);
    EXPECT_EQ(stream_.bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 9, 9, 9, 0, 0, 7}));
    EXPECT_EQ(stream_.position(), 12);
}

TEST_F(MemoryStreamTest, WriteLimitTakesOnlyPartOfAWrite) {
    stream_.setBytes({});
    stream_.faults.writeLimit = 5;
    int32_t done = 0;
    // A partial write also reports success. The caller learns of it only by comparing the count,
    // 5, with the 8 it asked for.
    EXPECT_EQ(write({1, 2, 3, 4, 5, 6, 7, 8}, &done), kResultOk);
    EXPECT_EQ(done, 5);
    EXPECT_EQ(stream_.bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(MemoryStreamTest, NegativeCountsAreRefused) {
    std::vector<uint8_t> bytes(4);
    // Starts nonzero so that the 0 expected below must have been written by the refused read.
    int32_t done = 7;
    EXPECT_EQ(stream()->vtbl->read(stream(), bytes.data(), -1, &done), kInvalidArgument);
    EXPECT_EQ(done, 0);
    // The write helper takes its count from the vector's size and cannot pass a negative one, so
    // the table is called directly.
    EXPECT_EQ(stream()->vtbl->write(stream(), bytes.data(), -1, &done), kInvalidArgument);
    EXPECT_EQ(stream_.position(), 0);
}

struct FaultCase {
    const char* name;
    // A pointer to one of the stream's fault switches, which lets a single test body turn on
    // whichever switch the row names.
    bool host::MemoryStream::Faults::*fault;
    int32_t mode;  // -1: the fault is in tell
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase faultCases[] = {
    {"SeekSet", &host::MemoryStream::Faults::seekSet, kIBSeekSet},
    {"SeekCur", &host::MemoryStream::Faults::seekCur, kIBSeekCur},
    {"SeekEnd", &host::MemoryStream::Faults::seekEnd, kIBSeekEnd},
    {"Tell", &host::MemoryStream::Faults::tell, -1},
};

class FaultTest : public MemoryStreamTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, OnlyTheChosenCallFailsAndChangesNothing) {
    const FaultCase& c = GetParam();
    stream_.faults.*(c.fault) = true;
    // Set directly, so the fault just switched on cannot get in the way.
    stream_.setPosition(2);
    for (const int32_t mode : {kIBSeekSet, kIBSeekCur, kIBSeekEnd}) {
        int64_t result = -99;
        const tresult answer = seek(1, mode, &result);
        if (mode == c.mode) {
            EXPECT_EQ(answer, kResultFalse) << mode;
            EXPECT_EQ(result, -99);
            EXPECT_EQ(stream_.position(), 2);
        } else {
            EXPECT_EQ(answer, kResultOk) << mode;
            // A seek that worked has moved the position to 1, 3 or 9, depending on the mode. Going
            // back to 2 gives the next mode and the final tell the same start.
            stream_.setPosition(2);
        }
    }
    int64_t position = -99;
    // In the Tell row the mode is -1 and matches none of the seeks, so all three succeed and tell
    // alone fails.
    EXPECT_EQ(tell(&position), c.mode < 0 ? kResultFalse : kResultOk);
    EXPECT_EQ(position, c.mode < 0 ? -99 : 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultTest, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryStreamTest, RecordsTheCallsInOrder) {
    int64_t length = 0;
    std::vector<uint8_t> bytes;
    int32_t done = 0;
    seek(0, kIBSeekEnd);
    tell(&length);
    seek(0, kIBSeekSet);
    read(8, &bytes, &done);
    write({1}, &done);
    // The text is compared as a whole, so an additional call made by a helper would fail here.
    EXPECT_EQ(stream_.log().text(), "seek(0,end) tell seek(0,set) read(8) write(1)");
}

TEST_F(MemoryStreamTest, CountsReferencesAndAnswersItsInterfaces) {
    EXPECT_EQ(stream_.refCount(), 1);
    host::Ref<IBStream> extra = host::query<IBStream>(stream());
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra.get(), stream());
    EXPECT_EQ(stream_.refCount(), 2);
    extra.reset();
    EXPECT_EQ(stream_.refCount(), 1);
    void* answer = &answer;
    EXPECT_EQ(host::queryInterface(stream(), Steinberg_Vst_IComponent_iid, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    // A refused query must not leave a reference behind, since the caller has no pointer to
    // release.
    EXPECT_EQ(stream_.refCount(), 1);
}

}  // namespace
}  // namespace foundation
